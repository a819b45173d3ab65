/*
 * Follows the game-over component from a lost game through its panels: revive, then proposal, then
 * stats, where each of the first two appears when its service allows it. The tests lose a game
 * with LoseAndHandOver, press the buttons by calling the component's methods, and read panels,
 * texts, the call log and the captured screenshot paths. The advertisement has no callback here,
 * so Revive and CheckRevive are called by hand in the order the game needs.
 */
#include <gtest/gtest.h>

#include "src/constants/CGame.hpp"
#include "src/constants/CShare.hpp"
#include "src/constants/Strings.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CGame;
using Constants::Strings;

class GameOverTest : public PlaySceneTest {
 protected:
  // Looks the panel up by its object name under the component, so renaming a panel in the scene
  // breaks these tests. Shown uses the result directly and needs a name that exists.
  engine::GameObject* Panel(const char* name) const { return gameOver->GetGameObject().FindChild(name); }
  bool Shown(const char* name) const { return Panel(name)->ActiveSelf(); }
  engine::GameObject* Toast() const { return gameOver->toast; }
  std::string ScreenshotPath() const { return engine::Application::SharedFilesPath() + "/share_screenshot.jpg"; }
  // Scores a few points so that the game has something to keep.
  void ScorePoints(int points) {
    ClearStem();
    // The safe side is asked for anew before each tap, because the stem has moved and the row
    // beside the character is another one.
    for (int i = 0; i < points; ++i) game->OnTap(SafeSide());
  }
};

TEST_F(GameOverTest, AllPanelsAreHiddenDuringPlay) {
  EXPECT_EQ(ActivePanels(), 0);
  EXPECT_FALSE(Toast()->ActiveSelf());
}

TEST_F(GameOverTest, FillsTheTextsAndShowsTheStatsWithAScreenshot) {
  ScorePoints(3);
  // No rewarded ad is ready and no proposal is wanted, so the stats panel comes up directly.
  LoseAndHandOver();
  EXPECT_EQ(ActivePanels(), 1);
  EXPECT_TRUE(Shown("StatsPanel"));
  EXPECT_EQ(gameOver->scoreText->text, "3");
  EXPECT_EQ(gameOver->bestText->text, "3");
  EXPECT_EQ(gameOver->scoreTitleText->text, Strings::Get(Strings::Score));
  EXPECT_EQ(gameOver->bestTitleText->text, Strings::Get(Strings::Best));
  EXPECT_EQ(gameOver->shareText->text, Strings::Get(Strings::Share));
  EXPECT_EQ(gameOver->reviveText->text, Strings::Get(Strings::Revive));
  EXPECT_EQ(gameOver->toastText->text, Strings::Get(Strings::ScoreCopied));
  EXPECT_EQ(calls.Count("ShowVideoAd"), 1);
  EXPECT_EQ(calls.Count("ShouldShowProposal SHARE_GAME"), 1);
  ASSERT_EQ(platform->captures.size(), 1u);
  EXPECT_EQ(platform->captures[0], ScreenshotPath());
  // Ties the literal name in ScreenshotPath to the constant, so changing one without the other is
  // noticed.
  EXPECT_EQ(Constants::CShare::ShareScoreScreenshotName, "share_screenshot.jpg");
}

TEST_F(GameOverTest, ANewBestScoreShowsOnBothPanels) {
  // Three points beat the stored 2, so SaveScore raises the new-best flag before the texts are
  // filled.
  statistics.storedBest = 2;
  adLoader.rewardedReady = true;
  ScorePoints(3);
  LoseAndHandOver();
  ASSERT_TRUE(Shown("RevivePanel"));
  const std::string best = Strings::Get(Strings::NewBestScore);
  EXPECT_EQ(gameOver->reviveEvaluationText->text, "3!  " + best);
  EXPECT_EQ(gameOver->evaluationText->text, best);
  gameOver->NotRevive();
  EXPECT_TRUE(Shown("StatsPanel"));
  EXPECT_EQ(gameOver->evaluationText->text, best);
}

TEST_F(GameOverTest, TheFixedTextsAreSetOnlyAtTheFirstGameOver) {
  LoseAndHandOver();
  // The marker values tell the two kinds of text apart: a fixed one is left alone at the second
  // game over, while the score is written again.
  gameOver->reviveText->text = "kept";
  gameOver->scoreText->text = "stale";
  gameOver->Replay();
  ScorePoints(2);
  LoseAndHandOver();
  EXPECT_EQ(gameOver->reviveText->text, "kept");
  EXPECT_EQ(gameOver->scoreText->text, "2");
}

TEST_F(GameOverTest, ReviveOncePerGameAndAgainAfterAReplay) {
  adLoader.rewardedReady = true;
  ScorePoints(2);
  LoseAndHandOver();
  ASSERT_TRUE(Shown("RevivePanel"));
  EXPECT_EQ(ActivePanels(), 1);

  gameOver->TryToRevive();
  EXPECT_EQ(calls.Count("ShowRewardedAd"), 1);
  EXPECT_TRUE(Shown("RevivePanel"));  // waits for the advertisement
  // Revive notes that the reward was earned; the game resumes at CheckRevive. Calling CheckRevive
  // alone means the ad was skipped.
  gameOver->Revive();
  gameOver->CheckRevive();
  EXPECT_EQ(ActivePanels(), 0);
  EXPECT_FALSE(game->IsGameOver());
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::ReviveReachTime);
  EXPECT_EQ(statistics.currentScore, 2);
  // The single reset comes from the scene's set-up, so the revived game carries on with its 2
  // points.
  EXPECT_EQ(calls.Count("ResetScore"), 1);

  // The revived game ends: no second revive.
  LoseAndHandOver();
  EXPECT_FALSE(Shown("RevivePanel"));
  EXPECT_TRUE(Shown("StatsPanel"));
  // The first loss showed no video ad because it stopped at the revive panel. The one counted here
  // belongs to the second loss, which went on to the results.
  EXPECT_EQ(calls.Count("ShowVideoAd"), 1);

  // A replay gives the revive back and, unlike a revive, resets the score and fills the clock.
  gameOver->Replay();
  EXPECT_EQ(statistics.currentScore, 0);
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::InitialReachTime);
  LoseAndHandOver();
  EXPECT_TRUE(Shown("RevivePanel"));
}

TEST_F(GameOverTest, ASkippedRewardedAdGoesOnToTheResultsWithoutTheMenuSound) {
  adLoader.rewardedReady = true;
  LoseAndHandOver();
  gameOver->TryToRevive();
  // Revive was not called, so the check finds no reward and moves on to the stats. The menu sound
  // belongs to the decline button and must stay silent here.
  gameOver->CheckRevive();
  EXPECT_TRUE(Shown("StatsPanel"));
  EXPECT_EQ(ActivePanels(), 1);
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_EQ(calls.Count("PlayMenuSound"), 0);
  EXPECT_EQ(calls.Count("ShowVideoAd"), 1);
}

TEST_F(GameOverTest, DecliningTheRevivePlaysTheMenuSoundAndShowsTheOffer) {
  adLoader.rewardedReady = true;
  proposal.shouldShow = true;
  LoseAndHandOver();
  gameOver->NotRevive();
  EXPECT_EQ(calls.Count("PlayMenuSound"), 1);
  EXPECT_TRUE(Shown("ProposalPanel"));
  EXPECT_EQ(ActivePanels(), 1);
  EXPECT_EQ(gameOver->proposalText->text, "offer SHARE_GAME");
  EXPECT_EQ(gameOver->declineText->text, "decline SHARE_GAME");
  EXPECT_EQ(gameOver->acceptText->text, "accept SHARE_GAME");
  // The screenshot is taken for the stats panel, so none exists while the offer is up.
  EXPECT_TRUE(platform->captures.empty());
}

TEST_F(GameOverTest, TheStatsPanelAfterDealNoTakesANewScreenshot) {
  proposal.shouldShow = true;
  LoseAndHandOver();
  ASSERT_TRUE(Shown("ProposalPanel"));
  EXPECT_TRUE(platform->captures.empty());
  gameOver->DealNo();
  EXPECT_EQ(calls.Count("ProposalDeclined"), 1);
  EXPECT_TRUE(Shown("StatsPanel"));
  EXPECT_EQ(ActivePanels(), 1);
  // Exactly one capture shows that the picture was taken as the stats panel appeared, not earlier
  // behind the offer.
  ASSERT_EQ(platform->captures.size(), 1u);
  EXPECT_EQ(platform->captures[0], ScreenshotPath());

  // Every showing of the stats panel captures anew.
  proposal.shouldShow = false;
  gameOver->Replay();
  LoseAndHandOver();
  EXPECT_EQ(platform->captures.size(), 2u);
}

TEST_F(GameOverTest, DealYesWaitsOnTheOfferPanel) {
  proposal.shouldShow = true;
  LoseAndHandOver();
  // Accepting tells the proposal service but closes nothing; the panel stays until Congratulate or
  // DealNo.
  gameOver->DealYes();
  EXPECT_EQ(calls.Count("ProposalAccepted"), 1);
  EXPECT_TRUE(Shown("ProposalPanel"));
  EXPECT_EQ(ActivePanels(), 1);
}

TEST_F(GameOverTest, CongratulateLeavesOnlyAnOkButton) {
  proposal.shouldShow = true;
  LoseAndHandOver();
  gameOver->DealYes();
  gameOver->Congratulate();
  EXPECT_TRUE(Shown("ProposalPanel"));
  EXPECT_EQ(ActivePanels(), 1);
  EXPECT_EQ(gameOver->proposalText->text, "fulfilled SHARE_GAME");
  // The decline button turns into the Ok button, which is why a fulfilled offer is also closed
  // through DealNo and logs ProposalDeclined.
  EXPECT_EQ(gameOver->declineText->text, Strings::Get(Strings::Ok));
  EXPECT_EQ(gameOver->declineText->text, "Ok");
  EXPECT_FALSE(gameOver->acceptProposalButton->ActiveSelf());

  gameOver->DealNo();
  EXPECT_EQ(calls.Count("ProposalDeclined"), 1);
  EXPECT_TRUE(Shown("StatsPanel"));

  // The accept button stays hidden for the rest of the scene.
  gameOver->Replay();
  LoseAndHandOver();
  EXPECT_TRUE(Shown("ProposalPanel"));
  EXPECT_FALSE(gameOver->acceptProposalButton->ActiveSelf());
}

TEST_F(GameOverTest, TwoSharesWithinThreeSecondsHideTheToastThreeSecondsAfterTheFirst) {
  LoseAndHandOver();
  gameOver->ShareScore();
  EXPECT_TRUE(Toast()->ActiveSelf());
  StepSeconds(1.0f);
  gameOver->ShareScore();
  EXPECT_EQ(calls.Count("ShareScore"), 2);
  // The clock now stands at 2.9 s after the first share and reaches 3.1 s with the next step. If
  // the second share restarted the timer, the toast would last until 4.0 s.
  StepSeconds(1.9f);
  EXPECT_TRUE(Toast()->ActiveSelf());
  StepSeconds(0.2f);
  EXPECT_FALSE(Toast()->ActiveSelf());
  // At 4.6 s even a timer started by the second share would have run out, and the toast is still
  // hidden.
  StepSeconds(1.5f);
  EXPECT_FALSE(Toast()->ActiveSelf());
  EXPECT_TRUE(Shown("StatsPanel"));
}

TEST_F(GameOverTest, ReplayHidesAToastStillShowing) {
  LoseAndHandOver();
  gameOver->ShareScore();
  StepSeconds(1.0f);
  gameOver->Replay();
  EXPECT_FALSE(Toast()->ActiveSelf());
  EXPECT_EQ(ActivePanels(), 0);
  // Passes the moment at which the toast's own timer would have ended, to show that it does no
  // harm after the replay.
  StepSeconds(3.0f);
  EXPECT_FALSE(Toast()->ActiveSelf());
}

TEST_F(GameOverTest, GoHomeLoadsTheMenuWithTheMusicOn) {
  LoseAndHandOver();
  // Dropping the earlier entries allows the whole log to be compared, which checks the order and
  // also that nothing else was called.
  calls.calls.clear();
  gameOver->GoHome();
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"PlayMenuSound", "UnPauseMainTheme", "LoadMenu"}));
}

TEST_F(GameOverTest, GoHomeForgetsAnEarnedRevive) {
  adLoader.rewardedReady = true;
  // The reward is noted but not used up by CheckRevive. GoHome has to drop it so that the next
  // loss offers a revive again.
  gameOver->Revive();
  gameOver->GoHome();
  LoseAndHandOver();
  EXPECT_TRUE(Shown("RevivePanel"));
}

TEST_F(GameOverTest, FindReturnsTheComponentOnTheTaggedObject) {
  EXPECT_EQ(Game::GameOver::Find(), gameOver);
  EXPECT_EQ(Game::Game::Find(), game);
  EXPECT_EQ(Game::Character::Find(), character);
  EXPECT_EQ(Game::Mainstay::Find(), mainstay);
  EXPECT_EQ(Game::BottomThreat::Find(), threat);
}

TEST(GameOverFindTest, NothingOutsideThePlayScene) {
  // A bare backend without the play scene has no tagged objects, so Find has to return null
  // instead of failing.
  engine::HeadlessBackend backend;
  EXPECT_EQ(Game::GameOver::Find(), nullptr);
  EXPECT_EQ(Game::Game::Find(), nullptr);
}

}  // namespace
}  // namespace game_tests
