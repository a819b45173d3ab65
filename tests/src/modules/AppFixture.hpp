#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/java/ChooserRequest.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "src/game/GameOver.hpp"
#include "tests/src/modules/FakeAdsClient.hpp"
#include "tests/support/FakeRemoteConfig.hpp"
#include "tests/support/RecordingAnalytics.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace ads_tests {

// The game's services over fakes of the outside clients (ads, remote values, analytics) and the
// desktop Java bridge, with two small scenes: "MenuScene" holds the registry, "GameScene" a
// game-over controller whose panels are plain objects (and no game).
class AppTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;

  // App start: the menu scene with the registry.
  void StartApp();
  // The app is torn down and started again on the same data folder.
  void RestartApp();
  void LoadGameScene();
  // Steps until the queued callbacks and messages have been delivered.
  void Frame(int frames = 1) { backend->Step(frames); }

  // The player picks a target in the last chooser opened; false when it reports nothing.
  bool PickLastChooser();

  Game::GameOver* GameOver() const { return Game::GameOver::Find(); }

  // Before StartApp, so that the construction of the services sees them.
  int sdkInt = 30;
  std::shared_ptr<FakeAdsClient> ads = std::make_shared<FakeAdsClient>();
  std::shared_ptr<testing_support::FakeRemoteConfig> remote = std::make_shared<testing_support::FakeRemoteConfig>();
  std::shared_ptr<testing_support::RecordingAnalytics> analytics =
      std::make_shared<testing_support::RecordingAnalytics>();
  std::shared_ptr<engine::java::DesktopBridge> bridge;
  testing_support::Overrides overrides;
  std::vector<engine::java::ChooserRequest> choosers;

 private:
  void InstallBridge();
};

}  // namespace ads_tests
