/*
 * Checks the score keeping: the running score, the stored best and total, the level, the
 * evaluation text and the count of game overs. A test adds points one at a time and calls
 * SaveScore for a game over, which writes the store, sets the new-best flag and reports the score
 * to analytics. Without a ResetScore the score carries on, as after a revive. Stored values are
 * set before StartApp so that the service starts from them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "tests/src/modules/ServicesTest.hpp"
#include "tests/support/WalFile.hpp"

namespace services_tests {
namespace {

using Constants::Strings;
using engine::PlayerPrefs;

// Tells a missing key from a stored 0. A first game at zero points needs this, as it stores a
// total of 0 but no best score.
std::optional<int> Stored(const std::string& key) {
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  return PlayerPrefs::GetInt(key);
}

testing_support::RecordingAnalytics::Event ScoreReached(int score) { return {"score_reached", {{"score", score}}}; }

// One game over after scoring `points` more (no ResetScore in between: a revive), and what the
// store, the flag and the evaluation hold afterwards.
struct GameOverStep {
  // Added to the score the previous step ended with, not the score itself.
  int points;
  // No value means that the key must not exist.
  std::optional<int> storedBest;
  int storedTotal;
  bool newBest;
  // The id of the expected text, which is looked up with Strings::Get.
  int evaluation;
};

struct GameCase {
  const char* name;
  std::optional<int> initialBest;
  // A 0 leaves the key unwritten instead of storing a zero.
  int initialTotal;
  std::vector<GameOverStep> steps;
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class StatisticsGameTest : public ServicesTest, public testing::WithParamInterface<GameCase> {};

TEST_P(StatisticsGameTest, SaveScoreKeepsBestTotalFlagEvaluationAndReportsEachScore) {
  const GameCase& c = GetParam();
  if (c.initialBest) PlayerPrefs::SetInt("BEST_SCORE", *c.initialBest);
  if (c.initialTotal) PlayerPrefs::SetInt("ALL_SCORE", c.initialTotal);
  StartApp();
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  statistics->ResetScore();
  // Drops the events sent during start-up, so the final comparison covers the game overs alone.
  analytics->events.clear();

  std::vector<testing_support::RecordingAnalytics::Event> expectedEvents;
  for (const GameOverStep& step : c.steps) {
    for (int i = 0; i < step.points; ++i) statistics->IncrementAndGetScore();
    statistics->SaveScore();
    statistics->IncrementGameOvers();
    // Built from the whole score, so after 100 points and 50 more the second event carries 150.
    expectedEvents.push_back(ScoreReached(statistics->GetCurrentScore()));
    SCOPED_TRACE("game over at " + std::to_string(statistics->GetCurrentScore()));
    EXPECT_EQ(Stored("BEST_SCORE"), step.storedBest);
    EXPECT_EQ(Stored("ALL_SCORE"), step.storedTotal);
    EXPECT_EQ(statistics->GetTotalScore(), step.storedTotal);
    EXPECT_EQ(statistics->IsNewBestScore(), step.newBest);
    EXPECT_EQ(statistics->GetEvaluation(), Strings::Get(step.evaluation));
  }
  EXPECT_EQ(analytics->events, expectedEvents);
  EXPECT_EQ(statistics->GetGameOvers(), static_cast<int>(c.steps.size()));
}

// A save adds the whole score to the total, so a revive counts the earlier points again: 100 and
// then 150 give 250. When no point follows the revive, 100 only equals the best just saved, so the
// flag drops, the text falls back to the band of 100 and the total becomes 200. In the last case
// 260 stays under the best of 500 and the total is 1000 + 260 = 1260.
INSTANTIATE_TEST_SUITE_P(
    Games, StatisticsGameTest,
    testing::Values(
        GameCase{"FirstGameAtZero", std::nullopt, 0, {{0, std::nullopt, 0, false, Strings::Evaluation1}}},
        GameCase{"EqualToStoredBestIsNotNew", 80, 0, {{80, 80, 80, false, Strings::Evaluation2}}},
        GameCase{"OneMoreThanStoredBestIsNew", 80, 0, {{81, 81, 81, true, Strings::NewBestScore}}},
        GameCase{"NewBestWhateverTheBand", 80, 10, {{120, 120, 130, true, Strings::NewBestScore}}},
        GameCase{"ReviveThenMorePoints", 80, 0,
                 {{100, 100, 100, true, Strings::NewBestScore}, {50, 150, 250, true, Strings::NewBestScore}}},
        GameCase{"ReviveWithoutFurtherPoint", 80, 0,
                 {{100, 100, 100, true, Strings::NewBestScore}, {0, 100, 200, false, Strings::Evaluation3}}},
        GameCase{"BelowStoredBest", 500, 1000, {{260, 500, 1260, false, Strings::EvaluationHighest}}}),
    [](const testing::TestParamInfo<GameCase>& param) { return std::string(param.param.name); });

using StatisticsTest = ServicesTest;

TEST_F(StatisticsTest, BestScoreRisesLiveOnlyOncePassed) {
  PlayerPrefs::SetInt("BEST_SCORE", 80);
  StartApp();
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  // Reaching 80 only equals the stored best. The next point makes 81 and lifts the best in memory,
  // while the store keeps 80.
  for (int i = 0; i < 80; ++i) statistics->IncrementAndGetScore();
  EXPECT_EQ(statistics->GetBestScore(), 80);
  EXPECT_EQ(statistics->IncrementAndGetScore(), 81);
  EXPECT_EQ(statistics->GetBestScore(), 81);
  EXPECT_EQ(PlayerPrefs::GetInt("BEST_SCORE"), 80);  // written only at game over
}

TEST_F(StatisticsTest, AGameOverStoresANewBestAndTheTotalInOneTransaction) {
  StartApp();
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  statistics->ResetScore();
  for (int i = 0; i < 12; ++i) statistics->IncrementAndGetScore();
  std::string wal = PlayerPrefs::StoreFilePath() + "-wal";
  // Counted right before the save, so that writes made during start-up do not enter the
  // difference.
  int commits = testing_support::WalCommits(wal);
  statistics->SaveScore();
  // Two keys change but only one commit is added, so an interruption cannot leave the new best
  // without its total.
  EXPECT_EQ(testing_support::WalCommits(wal), commits + 1);
  EXPECT_EQ(PlayerPrefs::GetInt("BEST_SCORE"), 12);
  EXPECT_EQ(PlayerPrefs::GetInt("ALL_SCORE"), 12);
}

TEST_F(StatisticsTest, LevelAndEvaluationBandsFollowTheScore) {
  // A best far above every score used here keeps the new-best text from hiding the text of the
  // band.
  PlayerPrefs::SetInt("BEST_SCORE", 100000);
  StartApp();
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  struct Band {
    int score;
    int level;
    int evaluation;
  };
  // The level is 1 plus the whole fifties in the score: 49 gives 1, 50 gives 2, and 1049 holds 20
  // fifties and gives 21. The evaluation texts stop changing at 250 while the level goes on
  // rising. Scores must be listed in rising order, because the loop below only adds points.
  const Band bands[] = {{0, 1, Strings::Evaluation1},       {49, 1, Strings::Evaluation1},
                        {50, 2, Strings::Evaluation2},      {99, 2, Strings::Evaluation2},
                        {100, 3, Strings::Evaluation3},     {150, 4, Strings::Evaluation4},
                        {200, 5, Strings::Evaluation5},     {249, 5, Strings::Evaluation5},
                        {250, 6, Strings::EvaluationHighest}, {1049, 21, Strings::EvaluationHighest}};
  for (const Band& band : bands) {
    while (statistics->GetCurrentScore() < band.score) statistics->IncrementAndGetScore();
    statistics->SaveScore();
    SCOPED_TRACE(band.score);
    EXPECT_EQ(statistics->GetLevel(), band.level);
    EXPECT_EQ(statistics->GetEvaluation(), Strings::Get(band.evaluation));
  }
  statistics->ResetScore();
  EXPECT_EQ(statistics->GetCurrentScore(), 0);
  EXPECT_EQ(statistics->GetLevel(), 1);
}

TEST_F(StatisticsTest, RestartKeepsBestAndTotalAndForgetsGameOversAndTheGame) {
  StartApp();
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  for (int i = 0; i < 30; ++i) statistics->IncrementAndGetScore();
  statistics->SaveScore();
  statistics->IncrementGameOvers();
  statistics->IncrementGameOvers();
  EXPECT_EQ(statistics->GetGameOvers(), 2);
  statistics->ResetGameOvers();
  EXPECT_EQ(statistics->GetGameOvers(), 0);
  // Leaves one game over standing, so the 0 after the restart comes from the restart and not from
  // the reset above.
  statistics->IncrementGameOvers();

  RestartApp();
  // The old pointer belongs to the run that was torn down.
  statistics = Modules::Module::GetStatistics();
  EXPECT_EQ(statistics->GetGameOvers(), 0);
  EXPECT_EQ(statistics->GetBestScore(), 30);
  EXPECT_EQ(statistics->GetTotalScore(), 30);
  // The 30 points live on in the best and the total, but the game they were scored in is not
  // restored.
  EXPECT_EQ(statistics->GetCurrentScore(), 0);
  EXPECT_FALSE(statistics->IsNewBestScore());
}

}  // namespace
}  // namespace services_tests
