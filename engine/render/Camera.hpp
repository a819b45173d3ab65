#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// An orthographic camera: orthographicSize is half the visible height in world units.
class Camera : public Component {
 public:
  float orthographicSize = 5.0f;
  Color backgroundColor = Color::Black();

  // The first active camera in creation order, or nullptr.
  static Camera* Main();

  // Screen pixels (origin top-left, y down) to world units and back, for the current screen size.
  Vector2 ScreenToWorld(Vector2 screen) const;
  Vector2 WorldToScreen(Vector3 world) const;
  // World units per screen pixel.
  float UnitsPerPixel() const;
};

}  // namespace engine
