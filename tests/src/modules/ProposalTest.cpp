/*
 * Checks when the share-game and rate-game offers may appear and what each answer to them leads
 * to. ShouldShowProposal is more than a question: when it says yes, it records the offer as shown
 * and makes it the one that a later accept or decline refers to. An accepted share offer opens a
 * chooser, and only a pick in that chooser switches the ads off. Answers are kept in PlayerPrefs
 * and so outlast a restart, whereas the ended video ad counts for the current run only.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CEvent.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/CRsKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "tests/src/modules/AppFixture.hpp"

namespace ads_tests {
namespace {

using Constants::CEvent;
using Constants::CKey;
using Constants::CRsKey;
using Constants::Strings;
using engine::PlayerPrefs;
using kits::ads::ShowResult;
using Modules::Module;

// Names are matched exactly, including case: "share_game" is an unknown offer.
const std::string ShareGame = "SHARE_GAME";
const std::string RateGame = "RATE_GAME";

class ProposalTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // On by default, so only the tests about the switch have to touch it. It has to be set before
    // StartApp, which is when it is read.
    remote->values[CRsKey::ShareGameProposal] = true;
  }
  // Asks the registry on each call, because a pointer kept across RestartApp would refer to the
  // old service.
  Modules::IProposal* Proposal() { return Module::GetProposal(); }
  // A video ad of this run has ended.
  void VideoAdEnded() {
    ads->Finish("video", ShowResult::Finished);
    Frame(2);
  }
  // The share-game offer is on screen at a game over of the play scene.
  void OfferOnScreen() {
    StartApp();
    LoadGameScene();
    Frame();
    VideoAdEnded();
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call would still run.
    ASSERT_TRUE(Proposal()->ShouldShowProposal(ShareGame));
  }
};

TEST_F(ProposalTest, ShareGameNeedsTheRemoteSwitchReadOnceAtStart) {
  remote->values[CRsKey::ShareGameProposal] = false;
  StartApp();
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  // Turned on remotely during the run: only the next run sees it.
  remote->values[CRsKey::ShareGameProposal] = true;
  // The value was taken at the start and kept, so the change above has no effect yet. The read
  // count of 1 confirms that asking again doesn't fetch it again.
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  EXPECT_EQ(remote->ReadCount(CRsKey::ShareGameProposal), 1);
  RestartApp();
  // The new run needs its own ended ad, or the offer would be held back for that reason instead.
  VideoAdEnded();
  EXPECT_TRUE(Proposal()->ShouldShowProposal(ShareGame));
}

TEST_F(ProposalTest, RemoteSwitchOffOutweighsTheStoredAnswer) {
  remote->values[CRsKey::ShareGameProposal] = false;
  // A stored 0 means the offer has not been retired, so only the remote switch can be what holds
  // it back.
  PlayerPrefs::SetInt(CKey::NeverShowShareGameProposal, 0);
  StartApp();
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameShown), 0);
}

TEST_F(ProposalTest, ShareGameWaitsForAVideoAdOfThisRun) {
  StartApp();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  VideoAdEnded();
  EXPECT_TRUE(Proposal()->ShouldShowProposal(ShareGame));
  // The refused call before the ad recorded nothing, so the single event belongs to the call that
  // returned true.
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameShown), 1);
  RestartApp();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
}

TEST_F(ProposalTest, ShareGameIsNeverOfferedBelowSdk22) {
  // One below the lowest version that gets the offer. The remote switch and the ad condition are
  // both met, so nothing else stops it.
  sdkInt = 21;
  StartApp();
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
}

TEST_F(ProposalTest, StoredNeverShowKeysOnlyOneCounts) {
  // Only the value 1 retires an offer, so 2 leaves the share offer available.
  PlayerPrefs::SetInt(CKey::NeverShowShareGameProposal, 2);
  PlayerPrefs::SetInt(CKey::NeverShowRateGameProposal, 1);
  // Launches and score are well above what the rate offer asks for, and the trip through the game
  // scene below meets its last condition. The stored 1 is then the only thing left to refuse it.
  PlayerPrefs::SetInt(CKey::Launches, 5);
  PlayerPrefs::SetInt(CKey::TotalScore, 1000);
  StartApp();
  VideoAdEnded();
  EXPECT_TRUE(Proposal()->ShouldShowProposal(ShareGame));
  Module::GetSceneLoader()->LoadGame();
  Frame();
  Module::GetSceneLoader()->LoadMenu();
  Frame();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(RateGame));
}

// Follows the whole path: accept, chooser, pick, reward. Accepting alone gives nothing, as the
// check before the pick shows.
TEST_F(ProposalTest, AcceptedThenFulfilledSwitchesAdsOffAndThanksOnce) {
  OfferOnScreen();
  Proposal()->ProposalAccepted();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameAccepted), 1);
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0].text, Strings::Get(Strings::ShareGame));
  Frame(2);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 0);  // nothing picked yet

  ASSERT_TRUE(PickLastChooser());
  Frame();
  // The pick writes both keys: one ends the ads, the other retires the offer for later runs.
  EXPECT_EQ(PlayerPrefs::GetInt(CKey::NeverShowAds), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(CKey::NeverShowShareGameProposal), 1);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 1);
  Game::GameOver* gameOver = GameOver();
  EXPECT_TRUE(gameOver->proposalPanel->ActiveSelf());
  EXPECT_EQ(gameOver->proposalText->text, Strings::Get(Strings::ShareGameProposalCongrats));
  EXPECT_EQ(gameOver->declineText->text, Strings::Get(Strings::Ok));
  // The offer's panel is reused for the thanks: the decline button turns into "Ok" and the accept
  // button is hidden.
  EXPECT_FALSE(gameOver->acceptProposalButton->ActiveSelf());

  // At most once, and never in a later run.
  ASSERT_TRUE(PickLastChooser());
  Frame(3);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 1);
  // The Ok button reports a decline, which now records nothing.
  Proposal()->ProposalDeclined();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameDeclined), 0);
  RestartApp();
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
}

// The user accepts, closes the chooser without a pick and then declines. The decline ends the
// offer, so the late pick at the end must not earn the reward.
TEST_F(ProposalTest, AcceptedDismissedThenDeclinedRetiresTheOfferAndKeepsAds) {
  OfferOnScreen();
  Proposal()->ProposalAccepted();
  Frame(3);  // the chooser is dismissed: no report
  Proposal()->ProposalDeclined();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameAccepted), 1);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameDeclined), 1);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(CKey::NeverShowShareGameProposal), 1);
  // Asks for the key itself, because reading a value could not tell a stored 0 from one that was
  // never written.
  EXPECT_FALSE(PlayerPrefs::HasKey(CKey::NeverShowAds));
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  // A share that succeeds later is not a fulfilment any more.
  ASSERT_TRUE(PickLastChooser());
  Frame(2);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(CKey::NeverShowAds));
}

// An accepted offer stays open until it is fulfilled or declined, so a second accept counts and
// opens another chooser. Two accepts and one pick give two accepted events and one fulfilled.
TEST_F(ProposalTest, AcceptedTwiceSharesTwiceAndTheSecondPickFulfils) {
  OfferOnScreen();
  Proposal()->ProposalAccepted();
  Frame(2);
  Proposal()->ProposalAccepted();
  ASSERT_EQ(choosers.size(), 2u);
  ASSERT_TRUE(PickLastChooser());
  Frame();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameAccepted), 2);
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameFulfilled), 1);
}

TEST_F(ProposalTest, ADeclinedOfferNeverReturnsAlsoAfterARestart) {
  OfferOnScreen();
  Proposal()->ProposalDeclined();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameDeclined), 1);
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
  RestartApp();
  // With the ad condition met again, only the stored answer can refuse the offer.
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal(ShareGame));
}

// Without an offer on screen there is nothing for the decline to refer to, so it must neither log
// an event nor retire either offer.
TEST_F(ProposalTest, DecliningWithNothingOnScreenChangesNothing) {
  StartApp();
  Proposal()->ProposalDeclined();
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_FALSE(PlayerPrefs::HasKey(CKey::NeverShowShareGameProposal));
  EXPECT_FALSE(PlayerPrefs::HasKey(CKey::NeverShowRateGameProposal));
}

// Retiring one offer by name must not clear the other from the screen. The decline afterwards
// still counts for the share offer.
TEST_F(ProposalTest, RetiringTheRateOfferLeavesTheOfferOnScreen) {
  OfferOnScreen();
  Proposal()->NeverShowProposal(RateGame);
  EXPECT_EQ(PlayerPrefs::GetInt(CKey::NeverShowRateGameProposal), 1);
  Proposal()->ProposalDeclined();
  EXPECT_EQ(analytics->Count(CEvent::ProposalShareGameDeclined), 1);
}

struct RateCase {
  // Lifetime score stored before the start.
  int total;
  // Whether the menu is reached by coming back from the game scene or directly at app start.
  bool fromGame;
  // The start itself adds one launch, so 2 here means the offer is asked for in the third.
  int launchesBefore;
  bool shown;
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.total << " points " << (c.fromGame ? "from a game" : "at start") << " after " << c.launchesBefore
      << " launches";
}

class RateGameTest : public ProposalTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateGameTest, ShownFromTheThirdLaunchWithEnoughLifetimeScoreOnComingBackFromAGame) {
  const RateCase& c = GetParam();
  PlayerPrefs::SetInt(CKey::Launches, c.launchesBefore);
  PlayerPrefs::SetInt(CKey::TotalScore, c.total);
  StartApp();
  if (c.fromGame) {
    Module::GetSceneLoader()->LoadGame();
    Frame();
    Module::GetSceneLoader()->LoadMenu();
    Frame();
  }
  EXPECT_EQ(Proposal()->ShouldShowProposal(RateGame), c.shown);
  EXPECT_EQ(analytics->Count(CEvent::ProposalRateGameShown), c.shown ? 1 : 0);
}

// The first row meets each condition exactly, and the next three each miss a single one: the
// score, the way into the menu, or the launch count. The last row shows that the limits are
// minimums and not exact values.
INSTANTIATE_TEST_SUITE_P(Rules, RateGameTest,
                         ::testing::Values(RateCase{450, true, 2, true},     // launch 3, exactly 450
                                           RateCase{449, true, 2, false},    // one point short
                                           RateCase{450, false, 2, false},   // the menu at app start
                                           RateCase{450, true, 1, false},    // launch 2
                                           RateCase{5000, true, 9, true}));

TEST_F(ProposalTest, RateOfferAnsweredIsRetired) {
  PlayerPrefs::SetInt(CKey::Launches, 4);
  PlayerPrefs::SetInt(CKey::TotalScore, 500);
  StartApp();
  Module::GetSceneLoader()->LoadGame();
  Frame();
  Module::GetSceneLoader()->LoadMenu();
  Frame();
  ASSERT_TRUE(Proposal()->ShouldShowProposal(RateGame));
  Proposal()->ProposalAccepted();
  EXPECT_EQ(analytics->Count(CEvent::ProposalRateGameAccepted), 1);
  // Accepting the rate offer retires it at once and takes it off the screen, unlike the share
  // offer, which waits for a pick. That is why the decline below records nothing, and no chooser
  // opens either.
  EXPECT_EQ(PlayerPrefs::GetInt(CKey::NeverShowRateGameProposal), 1);
  EXPECT_FALSE(Proposal()->ShouldShowProposal(RateGame));
  // Nothing on screen any more.
  Proposal()->ProposalDeclined();
  EXPECT_EQ(analytics->Count(CEvent::ProposalRateGameDeclined), 0);
  EXPECT_TRUE(choosers.empty());
}

TEST_F(ProposalTest, TextsPerProposalName) {
  StartApp();
  EXPECT_EQ(Proposal()->GetProposalText(ShareGame), Strings::Get(Strings::ShareGameProposal));
  EXPECT_EQ(Proposal()->GetProposalDeclineText(ShareGame), Strings::Get(Strings::ShareGameProposalDecline));
  EXPECT_EQ(Proposal()->GetProposalAcceptText(ShareGame), Strings::Get(Strings::ShareGameProposalAccept));
  EXPECT_EQ(Proposal()->GetProposalFulfilledText(ShareGame), Strings::Get(Strings::ShareGameProposalCongrats));
  EXPECT_EQ(Proposal()->GetProposalText(ShareGame), "Share the game with your friends and remove ads!");
  // The rate offer has no texts here, so its name gets the same empty strings as an unknown or
  // empty one.
  for (const std::string& other : {RateGame, std::string("share_game"), std::string()}) {
    EXPECT_EQ(Proposal()->GetProposalText(other), "");
    EXPECT_EQ(Proposal()->GetProposalDeclineText(other), "");
    EXPECT_EQ(Proposal()->GetProposalAcceptText(other), "");
    EXPECT_EQ(Proposal()->GetProposalFulfilledText(other), "");
  }
  // They follow the language.
  Module::GetLanguage()->SetNext();
  // The text is looked up on each call, so a language switch shows without a restart.
  EXPECT_EQ(Proposal()->GetProposalText(ShareGame), "Поделись игрой с друзьями и убери рекламу!");
}

TEST_F(ProposalTest, UnknownProposalNamesAreNeverShown) {
  StartApp();
  // Meets the ad condition, so the names alone are the reason for the refusals.
  VideoAdEnded();
  EXPECT_FALSE(Proposal()->ShouldShowProposal("share_game"));
  EXPECT_FALSE(Proposal()->ShouldShowProposal(""));
  EXPECT_TRUE(analytics->events.empty());
}

}  // namespace
}  // namespace ads_tests
