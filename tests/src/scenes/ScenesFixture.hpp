#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/java/ChooserRequest.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "src/game/Character.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "tests/support/EngineTest.hpp"

namespace scenes_tests {

// The whole game headless, as the app runs it: the real scenes, the real services (house ads,
// analytics kept on the device, no remote settings), the desktop Java bridge, and the art and
// sounds of assets/. Input goes in as touches at screen pixels.
class ScenesTest : public testing_support::EngineTest {
 protected:
  static constexpr float Frame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // App start: the first scene, and its first frame.
  void StartApp();
  // The app started and the play button touched: the play scene has run its first frame.
  void StartGame();
  void StepSeconds(float seconds);

  // A finger goes down on the centre of the named object's widget, then up: a button clicks.
  void Touch(const std::string& objectName);
  // A finger goes down at a screen point (one frame), then up (one more frame).
  void TouchAt(engine::Vector2 screen);
  // Screen pixels of a widget's centre.
  engine::Vector2 CenterOf(const std::string& objectName) const;
  // The first active object with that name in the scene, or null.
  static engine::GameObject* Named(const std::string& name);
  static int CountNamed(const std::string& name);

  // Stem rows by list index (0 bottom, 7 the character's row).
  void SetRow(int index, const std::string& side);
  // A successful move by a touch on the given side (the two rows it depends on are cleared).
  void MoveBy(const std::string& side);
  // A touch into an obstacle that comes down onto the character, then the 0.5 s hand-over.
  void LoseByTouch();
  // From a shown revive or offer panel on to the stats panel.
  void ContinueToStats();

  Game::Game* game() const { return Game::Game::Find(); }
  Game::GameOver* gameOver() const { return Game::GameOver::Find(); }
  Game::Mainstay* mainstay() const { return Game::Mainstay::Find(); }
  Game::Character* character() const { return Game::Character::Find(); }
  int Score() const;
  float LeftX() const;
  float RightX() const;

  std::shared_ptr<engine::java::DesktopBridge> bridge;
  std::vector<engine::java::ChooserRequest> choosers;

 private:
  void InstallBridge();
};

}  // namespace scenes_tests
