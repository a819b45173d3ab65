#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

// Draws a sprite in the world at its object's position, scaled by the object's scale, mirrored
// when the object is turned 180° about the up axis. Higher sorting orders draw on top.
class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  int sortingOrder = 0;

  // World-space rectangle the sprite covers (before mirroring, which keeps the rectangle).
  Rect WorldRect() const;
};

}  // namespace engine
