/*
 * Checks the adapter between the ads client and the game: how it registers, which placements it
 * asks for, and how the end of an ad becomes flags that the game polls. The first call to
 * UAds::Instance creates the adapter, which adds itself as a listener and initialises the client.
 * What the fake client reports is queued for the main thread, so a test calls Deliver before it
 * looks at the flags. Reading a flag clears it.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "engine/core/MainThread.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/modules/external/UAds.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/src/modules/FakeAdsClient.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace ads_tests {
namespace {

using engine::LogLevel;
using kits::ads::ShowResult;
using Modules::External::UAds;

class UAdsTest : public testing_support::EngineTest {
 protected:
  // The fake must be in place before the first UAds::Instance, because the adapter registers with
  // the client when it is created.
  void SetUp() override {
    EngineTest::SetUp();
    overrides.UseAds(ads);
  }
  // What the client reports reaches the adapter on the main thread.
  void Deliver() { engine::MainThread::RunPending(); }

  std::shared_ptr<FakeAdsClient> ads = std::make_shared<FakeAdsClient>();
  testing_support::Overrides overrides;
};

TEST_F(UAdsTest, RegistersAndInitialisesOnceAtCreation) {
  UAds* uads = UAds::Instance();
  // The second call returns the same adapter, and the counts below show that it neither registers
  // nor initialises again.
  EXPECT_EQ(uads, UAds::Instance());
  EXPECT_EQ(ads->ListenerCount(), 1);
  ASSERT_EQ(ads->initializations.size(), 1u);
  EXPECT_EQ(ads->initializations[0].first, Settings::DeploymentSettings::Current().adGameId);
  EXPECT_FALSE(ads->initializations[0].second);
}

TEST_F(UAdsTest, AsksTheClientPerPlacementWithoutTestingReadinessItself) {
  UAds* uads = UAds::Instance();
  // With just one placement ready, a query that used the wrong placement name would give the
  // opposite answer.
  ads->SetReady("rewardedVideo", true);
  EXPECT_FALSE(uads->IsVideoAdReady());
  EXPECT_TRUE(uads->IsRewardedAdReady());
  uads->ShowVideoAd();  // not ready: still asked
  uads->ShowRewardedAd();
  EXPECT_EQ(ads->shows, (std::vector<std::string>{"video", "rewardedVideo"}));
}

struct EndCase {
  const char* placement;
  ShowResult result;
  bool videoFinished;
  bool rewardedFinished;
  bool rewarded;
  // An empty text skips the log check. It does not claim that nothing was logged.
  const char* line;  // logged, or empty
};

// Names the case in the test's name (ctest lists it), not its bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.placement << ' ' << kits::ads::ToString(c.result); }

class UAdsEndTest : public UAdsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(UAdsEndTest, MarksTheEndByPlacementAndReportsOnce) {
  const EndCase& c = GetParam();
  UAds* uads = UAds::Instance();
  ads->Finish(c.placement, c.result);
  // Until the queue is run the adapter has not heard of the end, and the flags would still be
  // false.
  Deliver();
  EXPECT_EQ(uads->IsVideoAdFinished(), c.videoFinished);
  EXPECT_EQ(uads->IsRewardedAdFinished(), c.rewardedFinished);
  // Separate from the finished flag: a rewarded ad that was skipped or failed has ended, but earns
  // nothing.
  EXPECT_EQ(uads->IsRewarded(), c.rewarded);
  // Read and cleared: a second query of each is false.
  EXPECT_FALSE(uads->IsVideoAdFinished());
  EXPECT_FALSE(uads->IsRewardedAdFinished());
  EXPECT_FALSE(uads->IsRewarded());
  if (*c.line) {
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  // Every end, of any placement and result, is followed by a new initialisation.
  ASSERT_EQ(ads->initializations.size(), 2u);
  // The new initialisation must repeat the first one with the same arguments.
  EXPECT_EQ(ads->initializations[1], ads->initializations[0]);
  EXPECT_FALSE(ads->initializations[1].second);
}

// Only a rewarded ad that ran to its end gives the reward. "Video" with a capital and "banner"
// match neither placement and set no flag, yet the test still expects the new initialisation after
// them.
INSTANTIATE_TEST_SUITE_P(
    Ends, UAdsEndTest,
    ::testing::Values(EndCase{"rewardedVideo", ShowResult::Finished, false, true, true, "Rewarded"},
                      EndCase{"rewardedVideo", ShowResult::Skipped, false, true, false, "Ad skipped"},
                      EndCase{"rewardedVideo", ShowResult::Failed, false, true, false,
                              "The ad did not finish due to an error"},
                      EndCase{"video", ShowResult::Finished, true, false, false, ""},
                      EndCase{"video", ShowResult::Skipped, true, false, false, "Ad skipped"},
                      EndCase{"video", ShowResult::Failed, true, false, false, "The ad did not finish due to an error"},
                      // Placement names are exact.
                      EndCase{"Video", ShowResult::Finished, false, false, false, ""},
                      EndCase{"banner", ShowResult::Finished, false, false, false, ""}));

TEST_F(UAdsTest, FailureIsAWarning) {
  UAds::Instance();
  ads->Finish("video", ShowResult::Failed);
  Deliver();
  // The cases above look at the text alone. This one pins the level and that the line is logged
  // once.
  EXPECT_EQ(log.Count(LogLevel::Warning, "The ad did not finish due to an error"), 1);
}

// The ends are kept as flags and not counted, so two of a kind before a query give one true and
// then false.
TEST_F(UAdsTest, TwoEndsBeforeOneQueryAreReportedOnce) {
  UAds* uads = UAds::Instance();
  ads->Finish("video", ShowResult::Finished);
  ads->Finish("video", ShowResult::Skipped);
  ads->Finish("rewardedVideo", ShowResult::Finished);
  ads->Finish("rewardedVideo", ShowResult::Finished);
  Deliver();
  EXPECT_TRUE(uads->IsVideoAdFinished());
  EXPECT_FALSE(uads->IsVideoAdFinished());
  EXPECT_TRUE(uads->IsRewardedAdFinished());
  EXPECT_FALSE(uads->IsRewardedAdFinished());
  EXPECT_TRUE(uads->IsRewarded());
  EXPECT_FALSE(uads->IsRewarded());
}

TEST_F(UAdsTest, ErrorIsLoggedAndChangesNoFlag) {
  UAds* uads = UAds::Instance();
  ads->Error("network unreachable");
  Deliver();
  EXPECT_EQ(log.Count(LogLevel::Error, "network unreachable"), 1);
  EXPECT_FALSE(uads->IsVideoAdFinished());
  EXPECT_FALSE(uads->IsRewardedAdFinished());
  EXPECT_FALSE(uads->IsRewarded());
  // Unlike the end of an ad, an error does not lead to another initialisation.
  EXPECT_EQ(ads->initializations.size(), 1u);
}

TEST_F(UAdsTest, ReadyAndStartedAreDebugLinesNamingThePlacement) {
  UAds* uads = UAds::Instance();
  // The adapter is called directly here and not through the client, so there is no queue to run.
  uads->OnAdsReady("video");
  uads->OnAdsStart("rewardedVideo");
  EXPECT_EQ(log.Count(LogLevel::Debug, "ready: video"), 1);
  EXPECT_EQ(log.Count(LogLevel::Debug, "started: rewardedVideo"), 1);
}

TEST_F(UAdsTest, AnAppRestartStartsWithNoFlagsAndANewRegistration) {
  UAds::Instance();
  // The flags are set and left unread on purpose, so they would show up after the restart if
  // anything carried them over.
  ads->Finish("rewardedVideo", ShowResult::Finished);
  Deliver();
  engine::Engine::Shutdown();
  // The shutdown must take the listener away. The fake client outlives it, and a listener left
  // behind would make the count below 2.
  EXPECT_EQ(ads->ListenerCount(), 0);
  // Creates a new adapter, as the earlier one went with the shutdown.
  UAds* again = UAds::Instance();
  EXPECT_EQ(ads->ListenerCount(), 1);
  EXPECT_FALSE(again->IsRewardedAdFinished());
  EXPECT_FALSE(again->IsRewarded());
}

}  // namespace
}  // namespace ads_tests
