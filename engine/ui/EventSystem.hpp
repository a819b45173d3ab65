#pragma once
#include <vector>

namespace engine {

class GameObject;
class Widget;

// Routes this frame's touches: a press that begins over an interactive widget (button, input
// field, dropdown, or a widget that blocks input) belongs to the UI and is hidden from the
// play field; a button clicks when the press is released over it. A press that begins
// elsewhere goes to the topmost collider under it (OnMouseDown).
class EventSystem {
 public:
  static void Process();
  static void Reset();

  // Presses an object as a tap would: a button clicks, an input field takes the focus, a
  // dropdown opens, a collider gets OnMouseDown. False when the object is not active, not
  // enabled, or has nothing to press.
  static bool Press(GameObject& object);

  // Every active widget in draw order: canvases by sorting order (then creation order), each
  // tree parent before children, earlier siblings first. Kept until objects, active flags,
  // enabled flags or a canvas's sorting order change; good until the next such change.
  static const std::vector<Widget*>& WidgetsInDrawOrder();
  // Topmost widget that takes presses at a screen point, or nullptr.
  static Widget* HitTest(float x, float y);
};

}  // namespace engine
