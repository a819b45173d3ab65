#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/CRsKey.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/UAds.hpp"
#include "tests/src/modules/AppFixture.hpp"

namespace ads_tests {
namespace {

using kits::ads::ShowResult;
using Modules::Module;

class AdLoaderTest : public AppTest {
 protected:
  Modules::IAdLoader* Loader() { return Module::GetAdLoader(); }
  Modules::IStatistics* Stats() { return Module::GetStatistics(); }

  // A game over that is not revived: the controller counts it, the game-over flow asks for the
  // video ad. Returns whether one was shown.
  bool GameOverThatAsks() {
    const int before = ads->ShowCount("video");
    Stats()->IncrementGameOvers();
    Loader()->ShowVideoAd();
    Frame();
    return ads->ShowCount("video") > before;
  }
  std::vector<int> GameOversWithAnAd(int gameOvers) {
    std::vector<int> shown;
    for (int n = 1; n <= gameOvers; ++n)
      if (GameOverThatAsks()) shown.push_back(n);
    return shown;
  }
  void AdsAlwaysReady() {
    ads->alwaysReady = true;
    ads->autoFinish = ShowResult::Finished;
    ads->SetReady("video", true);
    ads->SetReady("rewardedVideo", true);
  }
};

TEST_F(AdLoaderTest, DefaultCadenceIsEverySixthGameOverAndStartsAgainAfterARestart) {
  AdsAlwaysReady();
  StartApp();
  EXPECT_EQ(GameOversWithAnAd(18), (std::vector<int>{6, 12, 18}));
  RestartApp();
  EXPECT_EQ(GameOversWithAnAd(7), (std::vector<int>{6}));
}

TEST_F(AdLoaderTest, AnAdNotReadyAtTheSixthComesAtTheSeventhAndTheCountRestarts) {
  ads->autoFinish = ShowResult::Finished;
  StartApp();
  EXPECT_TRUE(GameOversWithAnAd(6).empty());
  EXPECT_EQ(Stats()->GetGameOvers(), 6);
  ads->alwaysReady = true;
  ads->SetReady("video", true);
  EXPECT_TRUE(GameOverThatAsks());  // the 7th
  EXPECT_EQ(Stats()->GetGameOvers(), 0);
  EXPECT_EQ(GameOversWithAnAd(6), (std::vector<int>{6}));
}

TEST_F(AdLoaderTest, RemoteCadenceIsAtLeastNotAMultiple) {
  AdsAlwaysReady();
  remote->values[Constants::CRsKey::AdShowGameOvers] = 3;
  StartApp();
  // Revived games count but do not ask.
  Stats()->IncrementGameOvers();
  Stats()->IncrementGameOvers();
  Stats()->IncrementGameOvers();
  Stats()->IncrementGameOvers();
  EXPECT_TRUE(GameOverThatAsks());  // 5 >= 3
  EXPECT_EQ(GameOversWithAnAd(6), (std::vector<int>{3, 6}));
}

// One video per game over at most; a cadence below one is not usable and the default applies.
TEST_F(AdLoaderTest, CadenceOfOneShowsAtEveryGameOverThatAsksAndLessGetsTheDefault) {
  struct Case {
    int k, games;
    std::vector<int> withAd;
  };
  const Case cases[] = {{1, 3, {1, 2, 3}}, {0, 6, {6}}, {INT32_MIN, 6, {6}}};
  bool started = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    AdsAlwaysReady();
    remote->values[Constants::CRsKey::AdShowGameOvers] = c.k;
    if (!started) {
      StartApp();
      started = true;
    } else {
      RestartApp();
    }
    EXPECT_EQ(GameOversWithAnAd(c.games), c.withAd);
  }
}

TEST_F(AdLoaderTest, ARewardedAdDoesNotResetTheCount) {
  AdsAlwaysReady();
  StartApp();
  for (int i = 0; i < 5; ++i) Stats()->IncrementGameOvers();
  Loader()->ShowRewardedAd();
  Frame(2);
  EXPECT_EQ(Stats()->GetGameOvers(), 5);
  EXPECT_TRUE(GameOverThatAsks());
}

struct NeverShowCase {
  int stored;
  bool videoAdsOn;
};

void PrintTo(const NeverShowCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class AdLoaderNeverShowTest : public AdLoaderTest, public ::testing::WithParamInterface<NeverShowCase> {};

TEST_P(AdLoaderNeverShowTest, OnlyOneSwitchesVideoAdsOffAndTheReviveStaysOffered) {
  engine::PlayerPrefs::SetInt(Constants::CKey::NeverShowAds, GetParam().stored);
  AdsAlwaysReady();
  StartApp();
  EXPECT_EQ(GameOversWithAnAd(6).size(), GetParam().videoAdsOn ? 1u : 0u);
  EXPECT_TRUE(Loader()->CanShowRewardedAd());
  Loader()->ShowRewardedAd();
  EXPECT_EQ(ads->ShowCount("rewardedVideo"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stored, AdLoaderNeverShowTest,
                         ::testing::Values(NeverShowCase{1, false}, NeverShowCase{2, true}, NeverShowCase{0, true}));

TEST_F(AdLoaderTest, NeverShowAdsLastsIntoLaterRuns) {
  AdsAlwaysReady();
  StartApp();
  Loader()->NeverShowAds();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Constants::CKey::NeverShowAds), 1);
  EXPECT_TRUE(GameOversWithAnAd(6).empty());
  RestartApp();
  EXPECT_TRUE(GameOversWithAnAd(12).empty());
}

TEST_F(AdLoaderTest, CanShowRewardedAdFollowsTheClient) {
  StartApp();
  EXPECT_FALSE(Loader()->CanShowRewardedAd());
  ads->SetReady("rewardedVideo", true);
  EXPECT_TRUE(Loader()->CanShowRewardedAd());
}

TEST_F(AdLoaderTest, VideoAdShownIsForThisRunAndCountsAnyEnd) {
  StartApp();
  EXPECT_FALSE(Loader()->IsVideoAdShown());
  ads->Finish("video", ShowResult::Failed);
  Frame(2);
  EXPECT_TRUE(Loader()->IsVideoAdShown());
  ads->Finish("video", ShowResult::Skipped);
  Frame(2);
  EXPECT_TRUE(Loader()->IsVideoAdShown());
  // Earlier runs do not count.
  RestartApp();
  EXPECT_FALSE(Loader()->IsVideoAdShown());
}

TEST_F(AdLoaderTest, ARewardedAdEndedWithoutAGameOverScreenLeavesNoRewardBehind) {
  StartApp();
  ads->Finish("rewardedVideo", ShowResult::Finished);
  Frame(2);  // seen in the menu: nothing to revive
  Modules::External::UAds* uads = Modules::External::UAds::Instance();
  EXPECT_FALSE(uads->IsRewarded());
  EXPECT_FALSE(uads->IsRewardedAdFinished());
}

class AdLoaderWatchTest : public AdLoaderTest {
 protected:
  void SetUp() override {
    AdLoaderTest::SetUp();
    remote->values[Constants::CRsKey::ShareGameProposal] = true;
    StartApp();
    LoadGameScene();
    Frame();  // the game-over controller takes its services
    ASSERT_NE(GameOver(), nullptr);
  }
};

TEST_F(AdLoaderWatchTest, ASkippedRewardedAdGoesOnWithTheGameOverSequence) {
  ads->Finish("rewardedVideo", ShowResult::Skipped);
  Frame();  // the end arrives after the registry's tick
  EXPECT_FALSE(GameOver()->statsPanel->ActiveSelf());
  Frame();
  EXPECT_TRUE(GameOver()->statsPanel->ActiveSelf());
  EXPECT_FALSE(GameOver()->revivePanel->ActiveSelf());
}

TEST_F(AdLoaderWatchTest, ARewardedAndAVideoEndInOneFrameTheRewardedFirst) {
  // The skipped rewarded ad goes on to the proposal test, which needs a video ad ended earlier
  // in the run: the video ad of this same frame is seen only after it.
  ads->Finish("video", ShowResult::Finished);
  ads->Finish("rewardedVideo", ShowResult::Skipped);
  Frame(2);
  EXPECT_TRUE(Loader()->IsVideoAdShown());
  EXPECT_TRUE(GameOver()->statsPanel->ActiveSelf());
  EXPECT_FALSE(GameOver()->proposalPanel->ActiveSelf());
  // The next time round the offer is made.
  ads->Finish("rewardedVideo", ShowResult::Failed);
  Frame(2);
  EXPECT_TRUE(GameOver()->proposalPanel->ActiveSelf());
}

TEST_F(AdLoaderWatchTest, TheGameOverScreenIsLookedUpAgainAfterASceneChange) {
  LoadGameScene();  // a new play scene: the old controller is gone
  Frame();
  ads->Finish("rewardedVideo", ShowResult::Skipped);
  Frame(2);
  EXPECT_TRUE(GameOver()->statsPanel->ActiveSelf());
}

}  // namespace
}  // namespace ads_tests
