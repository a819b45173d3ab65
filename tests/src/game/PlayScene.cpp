/*
 * Builds the product's play scene on a headless engine and gives tests short steps for taps, time
 * and rows. SetUp prepares the backend and services, builds the scene, looks up its objects and
 * notes where they stand, and only then runs the first frame. The helpers work through those
 * looked-up pointers, so they need SetUp to have got that far. They change rows by writing the
 * segments' obstacle strings and pass time by stepping the backend.
 */
#include "tests/src/game/PlayScene.hpp"

#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "src/scenes/GameScene.hpp"

namespace game_tests {

std::vector<std::shared_ptr<const engine::AnimationClip>> CharacterClips() {
  using Constants::CAnim;
  std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
  // The clips share one length and one curve, so only their names tell them apart in the
  // animator's history.
  for (const std::string* name : {&CAnim::IdleAnim, &CAnim::ScaredIdleAnim, &CAnim::MoveAnim, &CAnim::ScaredMoveAnim,
                                  &CAnim::DieAnim, &CAnim::ScaredDieAnim, &CAnim::RespawnAnim}) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = *name;
    clip->length = 0.5f;
    clip->curves.push_back({"", engine::AnimProperty::ScaleY, {{0.0f, 0.9f}, {0.5f, 1.0f}}});
    clips.push_back(clip);
  }
  return clips;
}

void PlaySceneTest::ConfigureBackend(engine::HeadlessBackend::Options& o) { o = options; }

void PlaySceneTest::SetUp() {
  // Filled in before the base set-up because ConfigureBackend copies the options whole; a later
  // change would not reach that copy.
  options.dataPath = dir.Path();
  EngineTest::SetUp();
  // The scene's own art (hands, panels, buttons); the theme's comes from the fake content.
  engine::Assets::SetRoot(ZOBRIN_TEST_ASSETS);
  platform->SetScreenSize(options.width, options.height);
  engine::Application::SetPlatform(platform);
  InstallPlayServices();

  // The product's play scene, as the scene manager builds it.
  Scenes::GameScene::Build();
  game = Game::Game::Find();
  character = Game::Character::Find();
  mainstay = Game::Mainstay::Find();
  threat = Game::BottomThreat::Find();
  gameOver = Game::GameOver::Find();
  tapLeft = game->tapLeft->GetComponent<Game::Tap>();
  tapRight = game->tapRight->GetComponent<Game::Tap>();
  animator = character->GetComponent<engine::Animator>();
  camera = engine::Camera::Main();
  threatRenderer = threat->GetComponent<engine::SpriteRenderer>();
  sunObject = &game->sun->GetGameObject();
  emptyPrefab = mainstay->emptyPrefab;
  leftPrefab = mainstay->leftPrefab;
  rightPrefab = mainstay->rightPrefab;
  // Read before the first frame, so these are the scene's own placements and not what an update
  // made of them.
  sceneThreat = threat->GetTransform().LocalPosition();
  sceneCharacter = character->GetTransform().Position();
  sceneSun = sunObject->GetTransform().Position();
  sceneThreatColor = threatRenderer->color;
  sideX = std::fabs(sceneCharacter.x);

  // A test's hook finds the scene built and the pointers set, but no frame run yet.
  BeforeStart();
  backend->Step(1, Frame);
}

void PlaySceneTest::StepSeconds(float seconds, float dt) {
  // The small subtraction absorbs rounding: 0.6 s at 1/60 s is 36 frames, and a quotient of
  // 36.00001 must not become 37.
  const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
  backend->Step(frames, dt);
}

void PlaySceneTest::TapAt(float x) {
  static long long finger = 1;
  const long long id = finger++;
  backend->TouchDown(id, {x, 960});
  backend->Step(1, Frame);
  backend->TouchUp(id, {x, 960});
  backend->Step(1, Frame);
}

void PlaySceneTest::ClearStem() {
  for (int i = 0; i < static_cast<int>(mainstay->Segments().size()); ++i) SetRow(i, Constants::CGame::None);
}

void PlaySceneTest::SetRow(int index, const std::string& side) {
  // Only the obstacle string changes; the row's object and sprite stay as they were. An index
  // outside the stem throws from at().
  mainstay->Segments().at(index)->GetComponent<Game::Segment>()->obstaclePosition = side;
}

std::string PlaySceneTest::RowSide(int index) const {
  return mainstay->Segments().at(index)->GetComponent<Game::Segment>()->obstaclePosition;
}

std::string PlaySceneTest::SafeSide() const {
  const std::string& left = Constants::CGame::Left;
  // Row 8 counts too, as the move brings it down to row 7. With row 7 empty and row 8 on the left,
  // the answer is right. Right is returned unchecked, which relies on neighbouring rows never both
  // blocking.
  return RowSide(7) != left && RowSide(8) != left ? left : Constants::CGame::Right;
}

// Coarse 0.1 s steps stop short of the target and single frames cross it. For a target of 5, the
// coarse ones run while the clock is above 5.15, which leaves it above 5.05.
void PlaySceneTest::StartAndRunClockBelow(float target) {
  ClearStem();
  TapAt(RightX);
  while (game->ReachTime() - 0.1f > target + 0.05f) backend->Step(1, 0.1f);
  while (game->ReachTime() >= target) backend->Step(1, Frame);
}

void PlaySceneTest::LoseAndHandOver() {
  SetRow(7, Constants::CGame::Left);
  game->OnTap(Constants::CGame::Left);
  // 36 frames, a little more than the 0.5 s hand-over needs.
  StepSeconds(0.6f);
}

int PlaySceneTest::ActivePanels() const {
  int count = 0;
  for (const engine::GameObject* panel : {gameOver->revivePanel, gameOver->statsPanel, gameOver->proposalPanel})
    if (panel->ActiveSelf()) ++count;
  return count;
}

float PlaySceneTest::ThreatY() const { return threat->GetTransform().LocalPosition().y; }
float PlaySceneTest::CharacterX() const { return character->GetTransform().Position().x; }

}  // namespace game_tests
