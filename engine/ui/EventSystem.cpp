/*
 * Turns touches into widget presses and collider clicks. In Process, a touch that begins goes
 * first to an open dropdown list, then to the topmost widget from HitTest, and otherwise to the
 * world through PressCollider. A pressed widget is remembered by finger and activated when that
 * finger lifts over it. Hit tests walk the cached draw order backwards, so what is drawn last is
 * hit first. Press activates an object directly, with no touch and no check for what covers it.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/World.hpp"
#include "engine/render/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"

namespace engine {
namespace {

// Keyed by finger, so several widgets can be held at once. A Ref is stored because the widget may
// be destroyed before the finger lifts; Process checks for null then.
std::map<long long, Ref<Widget>>& Pressed() {
  static std::map<long long, Ref<Widget>> pressed;
  return pressed;
}

// Other widgets let a press through to whatever lies beneath them.
bool TakesPresses(Widget* w) {
  return w->blocksInput || dynamic_cast<Button*>(w) || dynamic_cast<InputField*>(w) || dynamic_cast<Dropdown*>(w);
}

// With `disabledButtons`, disabled buttons are collected too: they still take the presses over
// them (and ignore them), so those never reach the play field.
void Collect(GameObject& o, std::vector<Widget*>& out, bool disabledButtons = false) {
  // An inactive object hides its whole subtree. Parents are collected before children, so children
  // count as drawn on top.
  if (!o.ActiveSelf() || o.IsDestroyRequested()) return;
  for (const auto& c : o.Components()) {
    auto* w = dynamic_cast<Widget*>(c.get());
    if (w && (w->IsEnabled() || (disabledButtons && dynamic_cast<Button*>(w)))) out.push_back(w);
  }
  for (const auto& child : o.Children()) Collect(*child, out, disabledButtons);
}

const std::vector<Widget*>& InDrawOrder(bool disabledButtons);

// The open dropdown whose list holds the point, and the option index.
Dropdown* OpenDropdownAt(float x, float y, int& option) {
  const auto& widgets = EventSystem::WidgetsInDrawOrder();
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    auto* d = dynamic_cast<Dropdown*>(*it);
    if (!d || !d->IsExpanded()) continue;
    for (int i = 0; i < static_cast<int>(d->Options().size()); ++i) {
      if (d->OptionScreenRect(i).Contains({x, y})) {
        option = i;
        return d;
      }
    }
  }
  return nullptr;
}

// Passing nullptr closes every open list.
void CloseDropdowns(Dropdown* except) {
  const std::vector<Widget*> widgets = EventSystem::WidgetsInDrawOrder();
  for (Widget* w : widgets)
    if (auto* d = dynamic_cast<Dropdown*>(w); d && d != except) d->SetExpanded(false);
}

void PressCollider(Vector2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return;
  Vector2 world = cam->ScreenToWorld(screen);
  BoxCollider2D* hit = nullptr;
  for (Component* c : World::Components()) {
    auto* col = dynamic_cast<BoxCollider2D*>(c);
    if (col && col->IsActiveAndEnabled() && col->ContainsWorldPoint(world)) hit = col;  // last created is on top
  }
  if (!hit) return;
  // The pointers are copied first because a handler that adds a component could invalidate an
  // iteration over Components().
  std::vector<Component*> targets;
  for (const auto& c : hit->GetGameObject().Components()) targets.push_back(c.get());
  for (Component* c : targets)
    if (c->IsActiveAndEnabled()) c->OnMouseDown();
}

// A widget that merely blocks input matches no branch, so activating it does nothing.
void Activate(Widget* w) {
  if (auto* b = dynamic_cast<Button*>(w)) {
    b->Click();
  } else if (auto* f = dynamic_cast<InputField*>(w)) {
    f->Focus();
  } else if (auto* d = dynamic_cast<Dropdown*>(w)) {
    d->SetExpanded(!d->IsExpanded());
  }
}

}  // namespace

const std::vector<Widget*>& EventSystem::WidgetsInDrawOrder() { return InDrawOrder(false); }

namespace {

// The draw order as last found (with and without disabled buttons), with what it depends on
// beyond the world's state: the sorting orders of its canvases, which are plain fields.
struct DrawOrder {
  bool valid = false;
  unsigned long long version = 0;
  std::vector<std::pair<Canvas*, int>> canvases;
  std::vector<Widget*> widgets;

  bool Current() const {
    // The version is compared before the canvases are read: their pointers are raw and are
    // followed only while the world is unchanged since they were collected.
    if (!valid || version != World::StateVersion()) return false;
    for (const auto& [canvas, order] : canvases)
      if (canvas->sortingOrder != order) return false;
    return true;
  }
};

// Returns a reference to a static list that a later call may refill, so copy it before running
// code that can change the world. Each variant has its own slot, so alternating calls do not evict
// each other.
const std::vector<Widget*>& InDrawOrder(bool disabledButtons) {
  static DrawOrder cached[2];
  DrawOrder& cache = cached[disabledButtons ? 1 : 0];
  if (cache.Current()) return cache.widgets;
  std::vector<Canvas*> canvases;
  for (Component* c : World::Components()) {
    auto* canvas = dynamic_cast<Canvas*>(c);
    if (!canvas || !canvas->IsActiveAndEnabled()) continue;
    // A nested canvas is skipped because the walk from its outer canvas already collects its
    // widgets; its own sorting order plays no part here.
    bool nested = false;
    for (GameObject* p = canvas->GetGameObject().Parent(); p && !nested; p = p->Parent())
      nested = p->GetComponent<Canvas>() != nullptr;
    if (!nested) canvases.push_back(canvas);
  }
  // Stable, so canvases with equal orders keep their order in World::Components(): 0, -1, 0
  // becomes -1, then the two zeros as they were.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  cache.widgets.clear();
  cache.canvases.clear();
  for (Canvas* c : canvases) {
    Collect(c->GetGameObject(), cache.widgets, disabledButtons);
    cache.canvases.emplace_back(c, c->sortingOrder);
  }
  cache.version = World::StateVersion();
  cache.valid = true;
  return cache.widgets;
}
}  // namespace

// The result may be a disabled button, so check IsEnabled before acting on it.
Widget* EventSystem::HitTest(float x, float y) {
  const auto& widgets = InDrawOrder(true);
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    if (TakesPresses(w) && w->ScreenRect().Contains({x, y})) return w;
  }
  return nullptr;
}

void EventSystem::Process() {
  auto& pressed = Pressed();
  for (const Touch& t : Input::AllTouches()) {
    switch (t.phase) {
      case TouchPhase::Began: {
        int option = -1;
        // An option is chosen on touch down, and no press is recorded, so lifting the finger does
        // nothing more.
        if (Dropdown* d = OpenDropdownAt(t.position.x, t.position.y, option)) {
          Input::CaptureTouch(t.fingerId);
          d->SetValue(option);
          d->SetExpanded(false);
          break;
        }
        Widget* w = HitTest(t.position.x, t.position.y);
        // The dropdown under the finger stays open, because its release toggles it; closing it
        // here would make that release open it again.
        CloseDropdowns(dynamic_cast<Dropdown*>(w));
        if (w) {
          Input::CaptureTouch(t.fingerId);
          // A disabled button still captures the touch, but is not recorded, so its release has no
          // effect.
          if (w->IsEnabled()) pressed[t.fingerId] = Ref<Widget>(w);
          if (auto* b = dynamic_cast<Button*>(w); b && b->IsEnabled()) b->SetPressed(true);
          if (InputField::Focused() && InputField::Focused() != w) InputField::ClearFocus();
        } else {
          InputField::ClearFocus();
          PressCollider(t.position);
        }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (auto it = pressed.find(t.fingerId); it != pressed.end()) {
          // The pressed look follows the finger: sliding off clears it and sliding back restores
          // it, while the press itself stays recorded.
          if (auto* b = dynamic_cast<Button*>(it->second.Get())) b->SetPressed(b->ScreenRect().Contains(t.position));
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (auto it = pressed.find(t.fingerId); it != pressed.end()) {
          Widget* w = it->second.Get();
          // Erased before Activate, since a click handler may call Reset and clear this map.
          pressed.erase(it);
          if (!w) break;
          if (auto* b = dynamic_cast<Button*>(w)) b->SetPressed(false);
          // A canceled touch never activates, nor does a finger lifted outside the widget.
          if (t.phase == TouchPhase::Ended && w->IsActiveAndEnabled() && w->ScreenRect().Contains(t.position)) Activate(w);
        }
        break;
    }
  }
}

void EventSystem::Reset() {
  // Fingers still down are forgotten, so lifting them activates nothing.
  Pressed().clear();
  InputField::ClearFocus();
}

bool EventSystem::Press(GameObject& object) {
  if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return false;
  for (const auto& c : object.Components()) {
    auto* w = dynamic_cast<Widget*>(c.get());
    // An Image can block input but has no action, so it is passed over to reach a button on the
    // same object. The first other widget that takes presses decides: if disabled, the press fails
    // without trying the collider.
    if (w && TakesPresses(w) && !dynamic_cast<Image*>(w)) {
      if (!w->IsActiveAndEnabled()) return false;
      Activate(w);
      return true;
    }
  }
  if (auto* col = object.GetComponent<BoxCollider2D>(); col && col->IsActiveAndEnabled()) {
    std::vector<Component*> targets;
    for (const auto& c : object.Components()) targets.push_back(c.get());
    for (Component* c : targets)
      if (c->IsActiveAndEnabled()) c->OnMouseDown();
    return true;
  }
  return false;
}

}  // namespace engine
