#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class GameObject;

// The root of a UI tree laid out on the 1080 x 1920 design. Design coordinates have their
// origin at the centre of the design, x to the right and y up, in design pixels; a child's
// Transform local position is its centre relative to its parent's. The design is scaled
// uniformly to fit the screen and centred. Canvases with a negative sorting order are drawn
// behind the world's sprites, the others in front.
class Canvas : public Component {
 public:
  static constexpr float DesignWidth = 1080.0f;
  static constexpr float DesignHeight = 1920.0f;

  int sortingOrder = 0;
  // Drawn over the game but not part of it (an advertisement, the share chooser): left out of
  // screen captures, so a capture shows the game underneath.
  bool overlay = false;

  // Screen pixels per design pixel for the current screen.
  static float Scale();
  // Design point to screen pixels (origin top-left, y down) and back.
  static Vector2 DesignToScreen(Vector2 design);
  static Vector2 ScreenToDesign(Vector2 screen);
  // The canvas that an object belongs to (itself or its nearest ancestor), or nullptr.
  static Canvas* Of(const GameObject& object);
};

}  // namespace engine
