/*
 * Plays the ad loader and the game-over controller against the house network in simulated time, at
 * 60 frames a second. Each test starts the app, waits for an ad to load or fail to, shows one, and
 * then checks what the loader and the results panel make of the outcome. A few extra frames after
 * closing let the queued callbacks arrive.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "kits/ads/HouseAdOverlay.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/src/modules/AppFixture.hpp"

namespace ads_tests {
namespace {

using Modules::Module;

// The game's ad policy over the real house network, configured from the settings.
class HouseAdsGameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    engine::Assets::SetRoot(ZOBRIN_SOURCE_DIR "/assets");
    // Has to follow the base SetUp, which installs the fake client that this replaces.
    overrides.UseAds(nullptr);  // the real house network
  }
  // The added half rounds to the nearest frame: 4.9 seconds become 294 frames even if the float
  // product lands just below that.
  void Seconds(float s) { backend->Step(static_cast<int>(s * 60 + 0.5f), 1.0f / 60); }
  // Looked up afresh on each call and null while no overlay object exists, so tests check it
  // before use.
  kits::ads::HouseAdOverlay* Overlay() const {
    engine::GameObject* o = engine::GameObject::Find(kits::ads::HouseAdOverlay::ObjectName);
    return o ? o->GetComponent<kits::ads::HouseAdOverlay>() : nullptr;
  }
  bool PressClose() {
    return Overlay() && engine::EventSystem::Press(*Overlay()->CloseButton());
  }
};

TEST_F(HouseAdsGameTest, AVideoAdAtTheSixthGameOverCanBeSkippedAfterFiveSeconds) {
  StartApp();
  // Long enough for the first ad to load.
  Seconds(2.1f);
  for (int i = 0; i < 6; ++i) Module::GetStatistics()->IncrementGameOvers();
  Module::GetAdLoader()->ShowVideoAd();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_TRUE(Overlay()->IsShown());
  EXPECT_EQ(Module::GetStatistics()->GetGameOvers(), 0);
  // The two waits straddle the limit: after 294 frames the close button refuses, after 306 it
  // works.
  Seconds(4.9f);
  EXPECT_FALSE(PressClose());
  Seconds(0.2f);
  EXPECT_TRUE(PressClose());
  EXPECT_FALSE(Overlay()->IsShown());
  Frame(2);
  EXPECT_TRUE(Module::GetAdLoader()->IsVideoAdShown());
  EXPECT_TRUE(log.Contains("Ad skipped"));
}

TEST_F(HouseAdsGameTest, ARewardedAdClosedEarlyGoesOnToTheResults) {
  StartApp();
  LoadGameScene();
  Seconds(2.1f);
  ASSERT_TRUE(Module::GetAdLoader()->CanShowRewardedAd());
  GameOver()->TryToRevive();
  EXPECT_TRUE(Overlay()->IsShown());
  // Still under five seconds, yet this close succeeds: the skip delay of the video ad does not
  // hold for a rewarded one.
  Seconds(3);
  EXPECT_TRUE(PressClose());
  Frame(2);
  EXPECT_TRUE(GameOver()->statsPanel->ActiveSelf());
  EXPECT_FALSE(Module::GetAdLoader()->CanShowRewardedAd());  // the next one is loading
  Seconds(2.1f);
  EXPECT_TRUE(Module::GetAdLoader()->CanShowRewardedAd());
}

TEST_F(HouseAdsGameTest, NoFillInTheSettingsMeansNoReviveOffer) {
  Settings::DeploymentSettings settings;
  settings.houseAds.fillRate = 0;
  // Set before StartApp, so the network is created with no fill.
  overrides.UseSettings(settings);
  StartApp();
  // Far beyond the 2.1 seconds that are enough elsewhere, so a missing ad is not just a slow one.
  Seconds(10);
  EXPECT_FALSE(Module::GetAdLoader()->CanShowRewardedAd());
  // Asked anyway, the network answers with a failure, which ends the rewarded ad.
  LoadGameScene();
  Frame();
  Module::GetAdLoader()->ShowRewardedAd();
  Frame(2);
  EXPECT_TRUE(log.Contains("The ad did not finish due to an error"));
  EXPECT_TRUE(GameOver()->statsPanel->ActiveSelf());
}

}  // namespace
}  // namespace ads_tests
