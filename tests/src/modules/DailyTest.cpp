#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Daily.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using engine::PlayerPrefs;
using Modules::Internal::Daily;

class DailyTest : public ServicesTest {
 protected:
  void TearDown() override {
    Daily::SetDateOverride("");
    ServicesTest::TearDown();
  }

  // One daily game on `date` that ends with `score`, in a fresh run of the app.
  void PlayDaily(const std::string& date, int score) {
    ASSERT_TRUE(Daily::SetDateOverride(date));
    RestartApp();
    Modules::Module::GetDaily()->SetDailyGame(true);
    Modules::IStatistics* statistics = Modules::Module::GetStatistics();
    statistics->ResetScore();
    for (int i = 0; i < score; ++i) statistics->IncrementAndGetScore();
    statistics->SaveScore();
  }
};

TEST_F(DailyTest, TheStreakCountsConsecutiveDaysAndTheBestIsTheDays) {
  StartApp();
  struct Step {
    const char* date;
    int score;
    int bestAfter;
    int streakAfter;
    bool newBest;
  };
  const std::vector<Step> steps = {
      {"2027-01-02", 10, 10, 1, true},
      {"2027-01-02", 5, 10, 1, false},   // a second try the same day
      {"2027-01-02", 12, 12, 1, true},
      {"2027-01-03", 3, 3, 2, true},     // the next day: a best of its own
      {"2027-01-04", 0, 0, 3, false},    // a day counts with any score
      {"2027-01-06", 7, 7, 1, true},     // a missed day starts over
      {"2026-12-31", 1, 1, 1, true},     // a clock put back starts over too
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.date) + " score " + std::to_string(s.score));
    analytics->events.clear();
    PlayDaily(s.date, s.score);
    Modules::IDaily* daily = Modules::Module::GetDaily();
    EXPECT_EQ(daily->GetDailyBest(), s.bestAfter);
    EXPECT_EQ(daily->GetStreak(), s.streakAfter);
    EXPECT_EQ(daily->IsNewDailyBest(), s.newBest);
    EXPECT_EQ(PlayerPrefs::GetString("DAILY_LAST_DAY"), s.date);
    // Its own event, and no score_reached: the normal game's numbers stay the normal game's.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "daily_end");
    EXPECT_EQ(analytics->events[0].parameters,
              (std::map<std::string, kits::analytics::EventParameter>{{"score", s.score}, {"streak", s.streakAfter}}));
  }
}

TEST_F(DailyTest, ADayWithoutAGameShowsTheStreakBrokenAndNoBest) {
  PlayDaily("2027-01-02", 9);
  PlayDaily("2027-01-03", 4);
  ASSERT_TRUE(Daily::SetDateOverride("2027-01-04"));
  RestartApp();
  EXPECT_EQ(Modules::Module::GetDaily()->GetStreak(), 2);  // yesterday's streak still stands
  EXPECT_EQ(Modules::Module::GetDaily()->GetDailyBest(), 0);
  ASSERT_TRUE(Daily::SetDateOverride("2027-01-05"));
  RestartApp();
  EXPECT_EQ(Modules::Module::GetDaily()->GetStreak(), 0);
}

TEST_F(DailyTest, DailyPointsCountForTheLifetimeScoreButNotTheBest) {
  PlayerPrefs::SetInt("BEST_SCORE", 20);
  PlayerPrefs::SetInt("ALL_SCORE", 100);
  PlayDaily("2027-01-02", 57);
  Modules::IStatistics* statistics = Modules::Module::GetStatistics();
  EXPECT_EQ(statistics->GetBestScore(), 20);
  EXPECT_EQ(PlayerPrefs::GetInt("BEST_SCORE"), 20);
  EXPECT_EQ(PlayerPrefs::GetInt("ALL_SCORE"), 157);
  EXPECT_EQ(statistics->GetTotalScore(), 157);
  EXPECT_EQ(PlayerPrefs::GetInt("DAILY_BEST"), 57);
  EXPECT_EQ(PlayerPrefs::GetString("DAILY_BEST_DATE"), "2027-01-02");
  EXPECT_EQ(PlayerPrefs::GetInt("DAILY_STREAK"), 1);
  // Back to a normal game: the normal rules again.
  Modules::Module::GetDaily()->SetDailyGame(false);
  statistics->ResetScore();
  for (int i = 0; i < 21; ++i) statistics->IncrementAndGetScore();
  statistics->SaveScore();
  EXPECT_EQ(PlayerPrefs::GetInt("BEST_SCORE"), 21);
  EXPECT_EQ(PlayerPrefs::GetInt("DAILY_BEST"), 57);
}

TEST_F(DailyTest, TheSeedIsTheDatesAndADateOverrideMustBeADate) {
  ASSERT_TRUE(Daily::SetDateOverride("2027-01-02"));
  StartApp();
  Modules::IDaily* daily = Modules::Module::GetDaily();
  EXPECT_EQ(daily->GetToday(), "2027-01-02");
  const std::uint64_t seed = daily->GetTodaySeed();
  EXPECT_FALSE(Daily::SetDateOverride("2027-02-30"));
  EXPECT_EQ(daily->GetToday(), "2027-01-02");
  ASSERT_TRUE(Daily::SetDateOverride("2027-01-03"));
  EXPECT_NE(daily->GetTodaySeed(), seed);
}

}  // namespace
}  // namespace services_tests
