/*
 * Plays the daily challenge, replays and the vibration switch through the game binary, using
 * scripts, and checks the dumped state, the logged events and the printed results. Runs within one
 * test share a data folder, so streaks, settings and events build up from run to run and the order
 * of the runs matters. Tool starts the binary with bare flags for the replay checks, while Run
 * plays a script. Dates and seeds are given wherever the outcome of a game depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/src/game/DailyStemPins.hpp"
#include "tests/support/GameProcess.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using sdl_tests::ProcessResult;

// The daily challenge, replays and haptics through the game binary, as a player and a support
// engineer reach them: offscreen, a fixed frame time, one data folder across runs.
class DailyReplayFlowTest : public testing_support::GameProcessTest {
 protected:
  // Adds nothing but the binary to the given flags: no script and no data folder, so a caller that
  // needs either must pass it.
  ProcessResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), ZOBRIN_GAME_BIN);
    return sdl_tests::RunProcess(args, dir.Path(), {}, 120);
  }
};

// Joins the first character of each row, so "abc" and "xyz" give "ax". That reduces a stem to a
// short string that can be compared with a pin.
std::string Letters(const nlohmann::json& rows) {
  std::string letters;
  for (const auto& row : rows) letters += row.get<std::string>()[0];
  return letters;
}

// A daily game: in, a move, then a tap into the obstacle that ends it.
const char* const DailyGame = R"(
frames 2
press DailyButton
frames 2
tap-left
tap-left
tap-left
tap-left
tap-right
tap-right
wait-until game.over == true 2000
)";

TEST_F(DailyReplayFlowTest, EveryPlayerGetsTheSameStemOnADate) {
  for (const daily_pins::Pin& pin : daily_pins::Pins) {
    SCOPED_TRACE(pin.date);
    // The date stays the same while the seed changes, so a daily stem that depended on the seed
    // would fail for at least one of them.
    for (const char* seed : {"1", "2"}) {
      ProcessResult r = Run("frames 2\npress DailyButton\nframes 2\n", {"--date", pin.date, "--seed", seed});
      ASSERT_EQ(r.status, 0) << r.err;
      // This is an exact comparison, so the dump must list 15 rows, no more and no fewer, matching
      // the start of the pinned stem.
      EXPECT_EQ(Letters(Dump()["game"]["rows"]), std::string(pin.rows).substr(0, 15));
    }
  }
  // A normal game is not the daily one.
  ProcessResult r = Run("frames 2\npress Play\nframes 2\n", {"--date", "2027-01-02", "--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Letters(Dump()["game"]["rows"]), std::string(daily_pins::Pins[0].rows).substr(0, 15));
}

TEST_F(DailyReplayFlowTest, TheStreakGrowsDayByDayAndBreaksOnAMissedDay) {
  struct Day {
    const char* date;
    int streak;
  };
  // Replaying the same date keeps the streak at 1, the next day raises it to 2, and skipping
  // 2027-01-04 starts it again at 1. Each entry relies on what the one before it stored.
  for (const Day& day : {Day{"2027-01-02", 1}, Day{"2027-01-02", 1}, Day{"2027-01-03", 2}, Day{"2027-01-05", 1}}) {
    SCOPED_TRACE(day.date);
    ProcessResult r = Run(DailyGame, {"--date", day.date});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump["prefs"]["DAILY_STREAK"], day.streak);
    EXPECT_EQ(dump["prefs"]["DAILY_LAST_DAY"], day.date);
    EXPECT_EQ(dump["prefs"]["DAILY_BEST_DATE"], day.date);
    EXPECT_FALSE(dump["prefs"].contains("BEST_SCORE")) << "a daily game leaves the normal best alone";
  }
  // The home screen shows it the next day, and the day after the streak is gone.
  ProcessResult r = Run("frames 2\nexpect objects.DailyInfoText.text \"Best 0 \u00b7 Streak 1\"\n", {"--date", "2027-01-06"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run("frames 2\nexpect objects.DailyInfoText.text \"Best 0 \u00b7 Streak 0\"\n", {"--date", "2027-01-07"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> events = EventNames();
  // The events of all runs so far are counted together: four daily games were played, and the two
  // visits to the home screen add none.
  EXPECT_EQ(std::count(events.begin(), events.end(), "daily_start"), 4);
  EXPECT_EQ(std::count(events.begin(), events.end(), "daily_end"), 4);
  EXPECT_EQ(std::count(events.begin(), events.end(), "score_reached"), 0);
}

TEST_F(DailyReplayFlowTest, AKeptReplayVerifiesPlaysAndABadOneIsRefused) {
  ProcessResult r = Run(DailyGame, {"--date", "2027-01-02"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Kept from the live game, to be compared with the score that the replay check works out.
  const int score = Dump()["services"]["statistics"]["score"];
  const std::string last = dir.File("data/replays/last.zrr");
  ASSERT_TRUE(std::filesystem::exists(last));
  EXPECT_LT(std::filesystem::file_size(last), 200u);

  // Checking a replay touches neither the player's folder nor waits for it.
  r = Tool({"--verify-replay", last});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json result = nlohmann::json::parse(r.out);
  EXPECT_EQ(result["mode"], "daily");
  EXPECT_EQ(result["date"], "2027-01-02");
  EXPECT_EQ(result["score"], score);
  EXPECT_EQ(result["endCause"], "obstacle");
  EXPECT_TRUE(result["seed"].is_string());
  // Exactly one line goes to standard output, so another program can read the result as it is.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);

  // Played back offscreen it ends as it did, and says so.
  r = Tool({"--headless", "--data-dir", dir.File("watch"), "--replay", last});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole result is compared, so playing the replay and merely verifying it must agree on
  // mode, date, score, end cause and seed alike.
  EXPECT_EQ(nlohmann::json::parse(r.out), result);

  std::string bytes;
  {
    std::ifstream in(last, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  struct Bad {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = bytes;
  // Flips a single bit in the middle and leaves the length alone, so a check of the size could not
  // notice the damage.
  flipped[flipped.size() / 2] ^= 0x10;
  const std::vector<Bad> bads = {
      {"damaged", flipped, "damaged"},
      {"cut", bytes.substr(0, bytes.size() - 7), ""},
      {"foreign", "{\"not\": \"a replay\"}", "not a replay"},
      {"empty", "", "not a replay"},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.name);
    sdl_tests::WriteFile(dir.File("bad.zrr"), bad.bytes);
    r = Tool({"--verify-replay", dir.File("bad.zrr")});
    EXPECT_EQ(r.status, 2);
    // A refused file must leave standard output empty, so that nobody reading it takes a partial
    // result for a real one; the reason goes to standard error.
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("bad.zrr: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(bad.reason), std::string::npos) << r.err;
  }
  r = Tool({"--verify-replay", dir.File("missing.zrr")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
}

TEST_F(DailyReplayFlowTest, TheResultsPanelWatchesTheGameAndComesBack) {
  // The script continues after the daily game has ended. It watches the replay once to its end at
  // double speed, then a second time cut short by SkipButton, where the panel must return within a
  // limit of 200 instead of 3000.
  ProcessResult r = Run(std::string(DailyGame) + R"(
wait-until objects.StatsPanel.active == true 3000
press WatchButton
expect objects.StatsPanel.active false
expect objects.ReplayBar.active true
expect objects.SpeedText.text 1×
press SpeedButton
expect objects.SpeedText.text 2×
wait-until objects.StatsPanel.active == true 3000
frames 1
expect objects.ReplayBar.active false
press WatchButton
press SkipButton
wait-until objects.StatsPanel.active == true 200
)",
                        {"--date", "2027-01-02"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Watching counted nothing: one daily game ended.
  const std::vector<std::string> events = EventNames();
  EXPECT_EQ(std::count(events.begin(), events.end(), "daily_end"), 1);
  // After one game the lifetime total equals that game's score. Had the two viewings been counted
  // as well, a score of 2 would have given a total of 6.
  EXPECT_EQ(Dump()["prefs"]["ALL_SCORE"], Dump()["prefs"]["DAILY_BEST"]);
}

TEST_F(DailyReplayFlowTest, TheHapticsSwitchStopsAndStartsTheVibrations) {
  // On by default: a tick a tap (the seed's first two moves to the left are safe), a buzz at
  // the end.
  ProcessResult r = Run(R"(
frames 2
press Play
frames 2
tap-left
tap-left
expect platform.vibrations.count 2
expect platform.vibrations.lastMs 15
wait-until game.over == true 2000
expect platform.vibrations.lastMs 300
)",
                        {"--seed", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Seed and taps are the same as in the first run, so the switch alone accounts for the missing
  // vibrations. The count starts from zero in each process.
  r = Run(R"(
frames 2
press SettingsButton
expect objects.HapticsButtonIcon.image icon_vibrate
press HapticsButton
expect prefs.HAPTICS 0
expect objects.HapticsButtonIcon.image icon_no_vibrate
press SettingsBackButton
press Play
frames 2
tap-left
tap-left
expect platform.vibrations.count 0
wait-until game.over == true 2000
expect platform.vibrations.count 0
)",
          {"--seed", "4"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Kept across runs; switched on again, the switch itself ticks.
  r = Run(R"(
frames 2
press SettingsButton
expect objects.HapticsButtonIcon.image icon_no_vibrate
press HapticsButton
expect prefs.HAPTICS 1
expect platform.vibrations.count 1
)");
  // This run needs no seed, as no game is played; it depends on the previous run having stored
  // HAPTICS as 0.
  ASSERT_EQ(r.status, 0) << r.err;
}

}  // namespace
