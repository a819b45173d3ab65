/*
 * Checks what a game sees of raw touches and keys: touch phases, key presses, presses on colliders
 * and buttons, and the order in which widgets are drawn. Input is fed to the test backend, and a
 * Step then runs a frame in which Input reports it, so what a test expects depends on how many
 * frames have passed since. The camera turns a pixel into a world point for colliders, while a
 * button takes a touch before the game can read it. Key holds and the widget order are also
 * checked with no frame in between, because they must follow a change at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/render/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineTest {
 protected:
  // Gathers the phases in the order of the touch indices, so one comparison checks both how many
  // touches there are and the state of each.
  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (int i = 0; i < Input::TouchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
    return out;
  }
};

// An ended touch is still reported for one frame, so the game can react to the release, and is
// gone in the next.
TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
  backend->TouchDown(1, {10, 20});
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 10);
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Stationary}));
  backend->TouchMove(1, {30, 20});
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Moved}));
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 30);
  backend->TouchUp(1, {30, 20});
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
  backend->Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

// Both events arrive before a single Step, yet the release is held over to the second frame.
// Reported together, the touch would show only one phase and code waiting for Began would miss the
// tap.
TEST_F(InputTest, QuickTapWithinOneFrameStillBeginsThenEnds) {
  backend->TouchDown(1, {5, 5});
  backend->TouchUp(1, {5, 5});
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
  backend->Step();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
}

// A key press lasts exactly one frame: the second Step brings no new event, so GetKeyDown turns
// false although no key release was sent.
TEST_F(InputTest, TwoFingersAndKeysOfThisFrameOnly) {
  backend->TouchDown(1, {5, 5});
  backend->TouchDown(2, {50, 5});
  backend->KeyDown(KeyCode::Escape);
  backend->Step();
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  backend->Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

struct PressCounter : Component {
  int presses = 0;
  void OnMouseDown() override { ++presses; }
};

TEST_F(InputTest, PressStartingInsideColliderThroughTheCameraCallsOnMouseDown) {
  backend->SetScreenSize(1080, 1920);
  // Half the view height is 9.6 units, so 1920 pixels span 19.2 units, or 100 pixels per unit, and
  // x runs from -5.4 to 5.4. The zone covers -5.4 to 0. Pixel 100 lands at 1 - 5.4 = -4.4, inside
  // it, and pixel 900 at 9 - 5.4 = 3.6, outside.
  GameObject::Create("camera")->AddComponent<Camera>([](Camera& c) { c.orthographicSize = 9.6f; });
  GameObject* zone = GameObject::Create("zone");
  zone->GetTransform().SetPosition({-2.7f, 0, 0});  // left half
  zone->AddComponent<BoxCollider2D>([](BoxCollider2D& b) { b.size = {5.4f, 19.2f}; });
  auto* counter = zone->AddComponent<PressCounter>();
  backend->Step();
  backend->Tap({100, 960});  // left half: hit
  backend->Tap({900, 960});  // right half: miss
  EXPECT_EQ(counter->presses, 1);
  // Moving into the collider does not press it.
  backend->TouchDown(9, {900, 960});
  backend->Step();
  backend->TouchMove(9, {100, 960});
  backend->Step();
  EXPECT_EQ(counter->presses, 1);
}

// The button swallows the touch: while it is pressed the game counts no touches, and the click
// comes with the release. Once disabled, it ignores a tap and also a press made directly through
// EventSystem, which returns false.
TEST_F(InputTest, PressOverButtonIsNotAPlayFieldTouchAndDisabledButtonIgnoresIt) {
  GameObject* canvas = GameObject::Create("canvas");
  canvas->AddComponent<Canvas>();
  GameObject* b = GameObject::Create("button", canvas);
  int clicks = 0;
  auto* button = b->AddComponent<Button>([&](Button& btn) {
    btn.size = {400, 200};
    btn.onClick = [&] { ++clicks; };
  });
  backend->Step();
  backend->TouchDown(1, {540, 960});  // design centre
  backend->Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(button->IsPressed());
  backend->TouchUp(1, {540, 960});
  backend->Step();
  EXPECT_EQ(clicks, 1);

  button->SetEnabled(false);
  backend->Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(EventSystem::Press(*b));
}

}  // namespace

namespace {

TEST_F(InputTest, HeldKeysAreHiddenFromTheGameUntilEveryHolderLetsGo) {
  // The two ints serve only as distinct addresses that tell the holders apart; their values are
  // never read.
  int ad = 0, chooser = 0;
  Input::HoldKeys(&ad);
  Input::HoldKeys(&chooser);
  backend->KeyDown(KeyCode::Escape);
  backend->Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // The unheld query sees the key in spite of the holds, so whoever holds the keys can still react
  // to them.
  EXPECT_TRUE(Input::GetKeyDownUnheld(KeyCode::Escape));
  Input::ReleaseKeys(&ad);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // No Step runs between the releases, so the press still belongs to this frame and shows as soon
  // as the last holder is gone.
  Input::ReleaseKeys(&chooser);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace

namespace {

// The draw order is kept between frames, so each change it depends on must show at once.
TEST_F(InputTest, WidgetDrawOrderFollowsEveryChangeItDependsOn) {
  GameObject* back = GameObject::Create("back");
  auto* backCanvas = back->AddComponent<Canvas>();
  GameObject* front = GameObject::Create("front");
  front->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 1; });
  auto widget = [](GameObject* parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<Button>();
  };
  Widget* a = widget(back, "a");
  Widget* b = widget(back, "b");
  widget(front, "c");
  // Joins the one-letter widget names in draw order, first drawn first, so an expected order can
  // be written as a short string.
  auto names = [] {
    std::string out;
    for (Widget* w : EventSystem::WidgetsInDrawOrder()) out += w->GetGameObject().Name();
    return out;
  };
  ASSERT_EQ(names(), "abc");
  Widget* d = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* order;
  };
  // The cases build on one another and must stay in this order: d exists only once its case has
  // run, and a is gone after its own. A higher sortingOrder draws later, so raising the back
  // canvas to 2 against the front's 1 gives "cab". A child comes right after its parent and before
  // the parent's next sibling, hence "adbc", and destroying a takes d with it.
  const std::vector<Case> cases = {
      {"a hidden", [&] { a->GetGameObject().SetActive(false); }, "bc"},
      {"a shown", [&] { a->GetGameObject().SetActive(true); }, "abc"},
      {"b disabled", [&] { b->SetEnabled(false); }, "ac"},
      {"b enabled", [&] { b->SetEnabled(true); }, "abc"},
      {"back canvas above", [&] { backCanvas->sortingOrder = 2; }, "cab"},
      {"back canvas below", [&] { backCanvas->sortingOrder = 0; }, "abc"},
      {"d made", [&] { d = widget(front, "d"); }, "abcd"},
      {"d moved under a", [&] { d->GetGameObject().SetParent(&a->GetGameObject()); }, "adbc"},
      {"a destroyed", [&] { GameObject::Destroy(&a->GetGameObject()); }, "bc"},
      {"front canvas hidden", [&] { front->SetActive(false); }, "b"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.change();
    // Checked before and after a frame: first that the change shows at once, then that the frame's
    // own work leaves the order as it was.
    EXPECT_EQ(names(), k.order);
    backend->Step();
    EXPECT_EQ(names(), k.order);
  }
}

}  // namespace
