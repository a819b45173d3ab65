/*
 * Sets up the game for the scene tests and drives it from outside: objects are looked up by name
 * in the world's tree, and touches are sent to the backend at screen pixels. Each touch steps the
 * frames it needs, so its effects can be checked right after the call. The helpers that play moves
 * first write the obstacles of the rows involved, which makes the outcome independent of the
 * generated stem.
 */
#include "tests/src/scenes/ScenesFixture.hpp"

#include <cmath>
#include <functional>

#include "engine/core/SceneManager.hpp"
#include "engine/core/World.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Widget.hpp"
#include "src/constants/CGame.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/game/Segment.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Statistics.hpp"
#include "src/scenes/Scenes.hpp"

namespace scenes_tests {

using Constants::CGame;
using engine::GameObject;

namespace {

// Walks the tree depth first, parents before children, and returns the first match. An inactive or
// dying object hides its whole subtree. The walk goes on after a match so that count, when given,
// covers all of them.
GameObject* FindIn(const std::vector<std::shared_ptr<GameObject>>& objects, const std::string& name, int* count) {
  GameObject* first = nullptr;
  for (const auto& o : objects) {
    if (!o->ActiveSelf() || o->IsDestroyRequested()) continue;
    if (o->Name() == name) {
      if (!first) first = o.get();
      if (count) ++*count;
    }
    if (GameObject* found = FindIn(o->Children(), name, count); found && !first) first = found;
  }
  return first;
}

}  // namespace

void ScenesTest::SetUp() {
  EngineTest::SetUp();
  engine::Assets::SetRoot(ZOBRIN_TEST_ASSETS);
  Scenes::RegisterGameScenes();
  InstallBridge();
}

void ScenesTest::TearDown() {
  // Done here as well as in the tests, since a failed ASSERT can leave a test while the automatic
  // player is still on.
  Tools::AutoPlayer::Disable();
  EngineTest::TearDown();
}

void ScenesTest::InstallBridge() {
  engine::java::DesktopBridge::Options options;
  options.registryObjectName = Modules::Module::ObjectName;
  bridge = std::make_shared<engine::java::DesktopBridge>(options);
  bridge->SetChooserHandler([this](const engine::java::ChooserRequest& r) { choosers.push_back(r); });
  engine::java::JavaBridge::SetCurrent(bridge);
}

void ScenesTest::StartApp() {
  engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());
  backend->Step(1, Frame);
}

void ScenesTest::StartGame() {
  StartApp();
  Touch("Play");
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), CGame::SceneGame);
  // The touch's own frames bring the play scene in; this one is the scene's first.
  backend->Step(1, Frame);
}

void ScenesTest::StepSeconds(float seconds) {
  // Rounds up to whole frames. The small subtraction absorbs float error: 0.6 s may divide to
  // 36.000002 frames, which would otherwise become 37.
  backend->Step(static_cast<int>(std::ceil(seconds / Frame - 1e-3f)), Frame);
}

GameObject* ScenesTest::Named(const std::string& name) { return FindIn(engine::World::Roots(), name, nullptr); }

int ScenesTest::CountNamed(const std::string& name) {
  int count = 0;
  FindIn(engine::World::Roots(), name, &count);
  return count;
}

engine::Vector2 ScenesTest::CenterOf(const std::string& objectName) const {
  GameObject* object = Named(objectName);
  if (!object) {
    ADD_FAILURE() << "no active object named " << objectName;
    return {};
  }
  auto* widget = object->GetComponent<engine::Widget>();
  if (!widget) {
    ADD_FAILURE() << objectName << " has no widget";
    return {};
  }
  engine::Rect r = widget->ScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void ScenesTest::TouchAt(engine::Vector2 screen) {
  // Every touch gets a fresh id, so it can't be taken for the continuation of an earlier finger.
  static long long finger = 1;
  const long long id = finger++;
  backend->TouchDown(id, screen);
  backend->Step(1, Frame);
  backend->TouchUp(id, screen);
  backend->Step(1, Frame);
}

void ScenesTest::Touch(const std::string& objectName) { TouchAt(CenterOf(objectName)); }

void ScenesTest::SetRow(int index, const std::string& side) {
  mainstay()->Segments().at(static_cast<std::size_t>(index))->GetComponent<Game::Segment>()->obstaclePosition = side;
}

float ScenesTest::LeftX() const { return 100.0f; }
float ScenesTest::RightX() const { return static_cast<float>(engine::Application::ScreenWidth()) - 100.0f; }

void ScenesTest::MoveBy(const std::string& side) {
  // Both the character's row and the one coming down onto it must be free for the move to succeed.
  SetRow(7, CGame::None);
  SetRow(8, CGame::None);
  const float y = static_cast<float>(engine::Application::ScreenHeight()) * 0.75f;
  TouchAt({side == CGame::Left ? LeftX() : RightX(), y});
}

void ScenesTest::LoseByTouch() {
  SetRow(7, CGame::None);
  SetRow(8, CGame::Left);
  TouchAt({LeftX(), static_cast<float>(engine::Application::ScreenHeight()) * 0.75f});
  // 36 frames, a little more than the 0.5 s hand-over to the game over panels.
  StepSeconds(0.6f);
}

void ScenesTest::ContinueToStats() {
  // The second check runs after the first button was handled, so a proposal that follows the
  // revive panel is declined too. With neither panel shown nothing happens.
  if (Named("RevivePanel")) Touch("NoReviveButton");
  if (Named("ProposalPanel")) Touch("DeclineButton");
}

int ScenesTest::Score() const { return Modules::Module::GetStatistics()->GetCurrentScore(); }

}  // namespace scenes_tests
