#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/game/BottomThreat.hpp"
#include "src/game/CameraFix.hpp"
#include "src/game/Character.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/Segment.hpp"
#include "src/game/Tap.hpp"
#include "tests/src/game/FakeServices.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/FakePlayServices.hpp"

namespace game_tests {

// The seven states of the character's animator, as tiny clips.
std::vector<std::shared_ptr<const engine::AnimationClip>> CharacterClips();

// The product's play scene (Scenes::GameScene) on the headless engine with every service
// faked. SetUp runs the first frame (everybody's set-up) after BeforeStart.
class PlaySceneTest : public testing_support::EngineTest, protected testing_support::FakePlayServices {
 protected:
  static constexpr float Frame = 1.0f / 60.0f;
  static constexpr float LeftX = 100.0f;
  static constexpr float RightX = 980.0f;

  void SetUp() override;
  void ConfigureBackend(engine::HeadlessBackend::Options& options) override;
  virtual void BeforeStart() {}

  // Frames of `dt` until at least `seconds` of game time passed.
  void StepSeconds(float seconds, float dt = Frame);
  // A finger goes down at x for one frame, then up (two frames in all).
  void TapAt(float x);
  // Makes every row of the stem empty.
  void ClearStem();
  // Puts an obstacle on `side` into the given row (index 0 bottom, 7 the character's).
  void SetRow(int index, const std::string& side);
  std::string RowSide(int index) const;
  // A side whose move neither hits the character's row nor the row that comes down.
  std::string SafeSide() const;
  // A harmless first tap (on a cleared stem), then the clock runs to just below `target`
  // seconds, its last frame lasting exactly 1/60 s.
  void StartAndRunClockBelow(float target);
  // A move into an obstacle on the character's row, then the 0.5 s hand-over.
  void LoseAndHandOver();
  int ActivePanels() const;
  float ThreatY() const;
  float CharacterX() const;
  const std::vector<std::string>& AnimHistory() const { return animator->History(); }

  std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
  engine::HeadlessBackend::Options options;

  Game::Game* game = nullptr;
  Game::Character* character = nullptr;
  Game::Mainstay* mainstay = nullptr;
  Game::BottomThreat* threat = nullptr;
  Game::GameOver* gameOver = nullptr;
  Game::Tap* tapLeft = nullptr;
  Game::Tap* tapRight = nullptr;
  engine::Animator* animator = nullptr;
  engine::Camera* camera = nullptr;
  engine::SpriteRenderer* threatRenderer = nullptr;
  engine::GameObject* sunObject = nullptr;
  engine::GameObject* emptyPrefab = nullptr;
  engine::GameObject* leftPrefab = nullptr;
  engine::GameObject* rightPrefab = nullptr;
  // Where the scene placed things (local to their parents), and how it coloured the threat.
  engine::Vector3 sceneThreat;
  engine::Vector3 sceneCharacter;
  engine::Vector3 sceneSun;
  engine::Color sceneThreatColor;
  // The character's distance from the stem.
  float sideX = 0;
};

}  // namespace game_tests
