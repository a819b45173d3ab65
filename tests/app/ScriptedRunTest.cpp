#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using nlohmann::json;
using sdl_tests::ProcessResult;

// The game binary, offscreen and repeatable, driven the way an outside tool drives it.
class ScriptedRunTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {ZOBRIN_GAME_BIN, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667",
                                     "--seed", "5", "--data-dir", dir.File("data"), "--script", script};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  ProcessResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    sdl_tests::WriteFile(dir.File("run.txt"), script);
    return sdl_tests::RunProcess(Args("run.txt", std::move(extra)), dir.Path(), {}, 240);
  }
  json Dump(const std::string& name) { return json::parse(sdl_tests::ReadFile(dir.File(name))); }
  testing_support::TempDir dir;
};

// A driver program plays through standard input: it reads the stem's rows from each dump,
// taps the side without an obstacle, and reads again, all in one process.
TEST_F(ScriptedRunTest, ADriverPlaysInteractivelyFromTheRowsInTheDump) {
  sdl_tests::Conversation game(Args("-"), dir.Path());
  game.Send("press Play");
  game.Send("frames 1");
  for (int move = 0; move < 25; ++move) {
    game.Send("dump -");
    std::string line = game.Receive();
    ASSERT_FALSE(line.empty()) << "no dump after move " << move << "\n" << game.Errors();
    json state = json::parse(line);
    ASSERT_EQ(state["scene"], "GameScene");
    ASSERT_FALSE(state["game"]["over"].get<bool>()) << "move " << move;
    EXPECT_EQ(state["services"]["statistics"]["score"], move);
    // A move to a side is lost when the character's row, or the row that comes down onto it,
    // has an obstacle on that side.
    int row = state["game"]["characterRow"];
    const json& rows = state["game"]["rows"];
    bool leftBlocked = rows[row] == "LEFT" || rows[row + 1] == "LEFT";
    game.Send(leftBlocked ? "tap-right" : "tap-left");
  }
  game.Send("dump -");
  json end = json::parse(game.Receive());
  EXPECT_EQ(end["services"]["statistics"]["score"], 25);
  EXPECT_EQ(end["game"]["clockRunning"], true);
  EXPECT_GT(end["game"]["reachTime"].get<double>(), 0.0);
  EXPECT_EQ(end["services"]["statistics"]["level"], end["game"]["level"]);
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

// Stored values and remote settings given at the top of a script are what the services start
// from (the share text comes in Russian); a game over and a share then show in the services'
// state, the analytics events, the clipboard and the stem.
TEST_F(ScriptedRunTest, SetUpStateIsWhatTheServicesStartFromAndAGameOverShows) {
  ProcessResult r = Run(R"(
pref-int BEST_SCORE 999
pref-int ALL_SCORE 40
pref-text LANG RU
remote-setting ad_show_game_overs 1
remote-setting share_game_remove_ads true
expect services.statistics {"score":0,"best":999,"storedBest":999,"lifetime":40,"gameOvers":0,"level":1,"newBest":false}
expect services.language RU
expect services.sceneLoader.launches 1
expect services.remoteSettings.adShowGameOvers 1
expect services.remoteSettings.shareGameProposal true
expect game null
wait-until services.ads.rewarded.ready == true 600
press Play
frames 1
expect game.clockRunning false
expect game.reachTime 5
tap-right
expect game.clockRunning true
wait-until game.over == true 600
expect services.statistics.gameOvers 1
expect services.analytics.sent.0.name score_reached
expect services.analytics.sent.0.parameters.score 1
wait-until game.revive.offered == true 120
expect game.revive.usedThisGame false
press NoReviveButton
wait-until objects.StatsPanel.active == true 60
press ShareButton
press CopyText
wait-until platform.clipboard != "" 5
expect services.analytics.sent.1.name share_score
dump end.json
)");
  ASSERT_EQ(r.status, 0) << r.err;
  json end = Dump("end.json");
  EXPECT_EQ(end["prefs"]["BEST_SCORE"], 999);
  EXPECT_EQ(end["prefs"]["ALL_SCORE"], 41);
  EXPECT_EQ(end["services"]["analytics"]["sentCount"], 2);
  EXPECT_NE(end["platform"]["clipboard"].get<std::string>().find("мой результат - 1!"), std::string::npos)
      << end["platform"];
  ASSERT_EQ(end["game"]["rows"].size(), 15u);
  for (const json& row : end["game"]["rows"]) EXPECT_TRUE(row == "LEFT" || row == "RIGHT" || row == "NONE") << row;
  EXPECT_EQ(end["camera"]["pixelWidth"], 270);

  // Launches are counted once per process and kept.
  r = Run("expect services.sceneLoader.launches 2\nexpect services.statistics.best 999\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// The frame a button loads the play scene ends with its objects made but not started: the
// game section waits for the stem and the clock, so a driver that waits on it reads real rows.
TEST_F(ScriptedRunTest, ThePlaySceneIsDumpedOnceItHasStarted) {
  ProcessResult r = Run("press Play\nexpect scene GameScene\nexpect game null\n"
                        "wait-until game.over == false 1\nexpect game.reachTime 5\n",
                        {"--dump", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["game"]["rows"].size(), 15u);
}

// A resize takes the path of a live size change: the screen, the camera's pixels and where
// taps land follow it.
TEST_F(ScriptedRunTest, ResizeChangesTheScreenBetweenFrames) {
  ProcessResult r = Run("frames 2\nresize 540 1170\nexpect screen {\"width\":540,\"height\":1170}\n"
                        "expect camera.pixelHeight 1170\nscreenshot tall.jpg\n",
                        {"--dump", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  json end = json::parse(r.out);
  EXPECT_EQ(end["screen"]["height"], 1170);
}

// A data folder from an older version still holds the score screenshot beside the store; the
// game removes that copy when it starts and keeps the one in the shared folder.
TEST_F(ScriptedRunTest, StartingRemovesTheScreenshotAnOlderVersionLeftBesideTheStore) {
  std::filesystem::create_directories(dir.File("data/share"));
  sdl_tests::WriteFile(dir.File("data/share_screenshot.jpg"), "old jpeg");
  sdl_tests::WriteFile(dir.File("data/share/share_screenshot.jpg"), "current jpeg");
  ProcessResult r = Run("frames 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/share_screenshot.jpg")));
  EXPECT_EQ(sdl_tests::ReadFile(dir.File("data/share/share_screenshot.jpg")), "current jpeg");
}

TEST_F(ScriptedRunTest, BadScriptsAndFailingCommandsExitWithTheirLine) {
  const std::pair<std::string, const char*> bad[] = {
      {"frames 99999999999999999999\n", "run.txt:1: frames: 99999999999999999999 is out of range"},
      {"frames 1\ntouch inf nan\n", "run.txt:2: touch: inf is not a finite number"},
      {"remote-setting ad_show_game_overs\n", "run.txt:1: usage: remote-setting KEY VALUE"},
  };
  for (const auto& [script, message] : bad) {
    ProcessResult r = Run(script);
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const std::pair<std::string, const char*> failing[] = {
      {"frames 1\nwait-until game.over == true 10\n", "run.txt:2: wait-until: game.over == true: still not there"},
      {"expect services.nothing 1\n", "run.txt:1: expect: services.nothing: no 'nothing'"},
  };
  for (const auto& [script, message] : failing) {
    ProcessResult r = Run(script);
    EXPECT_EQ(r.status, 1) << script;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  std::filesystem::create_directories(dir.File("folder"));
  ProcessResult r = sdl_tests::RunProcess(Args("folder"), dir.Path(), {}, 60);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the script folder is not a regular file"), std::string::npos) << r.err;
}

// Over standard input a bad line stops the run with exit status 2 and its line; what came
// before it has run.
TEST_F(ScriptedRunTest, StandardInputStopsAtABadLine) {
  sdl_tests::Conversation game(Args("-"), dir.Path());
  game.Send("# set up");
  game.Send("pref-int BEST_SCORE 3");
  game.Send("dump -");
  json first = json::parse(game.Receive());
  EXPECT_EQ(first["services"]["statistics"]["best"], 3);
  EXPECT_EQ(first["frame"], 0);
  game.Send("frames 99999999999999999999");
  EXPECT_EQ(game.Finish(), 2);
  EXPECT_NE(game.Errors().find("stdin:4: frames: 99999999999999999999 is out of range"), std::string::npos)
      << game.Errors();
}

}  // namespace
