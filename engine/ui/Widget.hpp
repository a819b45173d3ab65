#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// A rectangle of the UI: its size in design pixels, centred on its object's position in
// design coordinates (see Canvas). With fillScreen it covers the whole screen instead.
class Widget : public Component {
 public:
  Vector2 size{100, 100};
  bool fillScreen = false;
  // The press of a finger over this widget belongs to the UI, not to the play field.
  bool blocksInput = false;

  // Centre in design coordinates.
  Vector2 DesignCenter() const;
  // Rectangle in screen pixels (origin top-left).
  Rect ScreenRect() const;
  // Rectangle in design coordinates (x, y the lower-left corner).
  Rect DesignRect() const;
};

}  // namespace engine
