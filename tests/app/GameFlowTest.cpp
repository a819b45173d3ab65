#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DataFolderLock.hpp"
#include "tests/support/GameProcess.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using sdl_tests::ProcessResult;

// The game itself, offscreen at a small size, a fixed frame time and a fixed seed.
class GameFlowTest : public testing_support::GameProcessTest {
 protected:
  GameFlowTest() : GameProcessTest({"--seed", "5"}) {}
};

// Menu, play, a time-out, the revive paid by the house ad watched to the end, a second game
// over that goes straight to the results, a score share through the chooser, the toast,
// replay (the revive is offered again), declining it, and home.
TEST_F(GameFlowTest, WholeGameOverFlowFromMenuToMenu) {
  ProcessResult r = Run(R"(
expect scene MenuScene
# the house network's rewarded ad is ready two seconds after start
frames 150
press Play
frames 1
expect scene GameScene
expect objects.Score.text 0
expect objects.LeftHand.active true
tap-left
frames 400
expect objects.RevivePanel.active true
expect objects.StatsPanel.active false
press ReviveButton
frames 30
expect objects.HouseAdCanvas.active true
frames 960
expect objects.HouseAdCanvas.active false
expect objects.RevivePanel.active false
expect objects.LeftHand.active true
screenshot revived.jpg
tap-right
frames 400
expect objects.RevivePanel.active false
expect objects.StatsPanel.active true
press ShareButton
expect objects.Toast.active true
expect objects.ShareChooser.active true
press CopyText
frames 200
expect objects.Toast.active false
press ReplayButton
expect objects.StatsPanel.active false
expect objects.Score.text 0
tap-left
frames 400
expect objects.RevivePanel.active true
press NoReviveButton
expect objects.StatsPanel.active true
press HomeButton
frames 2
expect scene MenuScene
)");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["prefs"]["LAUNCHES"], 1);
  // Three game overs, the second one after the revive: three scores reached; the share was
  // reported when the chooser's target was picked (SDK level 30).
  std::vector<std::string> names = EventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "score_reached"), 3);
  EXPECT_EQ(std::count(names.begin(), names.end(), "share_score"), 1);
  // In the folder the file provider serves, apart from the store.
  std::ifstream shot(dir.File("data/share/share_screenshot.jpg"), std::ios::binary);
  EXPECT_TRUE(shot.good());
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/share_screenshot.jpg")));
}

// Every label as drawn is its own text broken only between words; the Russian captions that are
// longer than the English ones stay on one line in their buttons.
TEST_F(GameFlowTest, RussianLabelsFitWithWordsWhole) {
  const char* oldLang = std::getenv("LANG");
  const std::string savedLang = oldLang ? oldLang : "";
  setenv("LANG", "ru_RU.UTF-8", 1);
  ProcessResult r = Run(R"(
frames 150
press Play
frames 1
key back
dump paused.json
key back
tap-left
frames 400
expect objects.RevivePanel.active true
dump revive.json
press NoReviveButton
frames 5
dump stats.json
press ShareButton
frames 2
dump share.json
)");
  if (oldLang) setenv("LANG", savedLang.c_str(), 1);
  else unsetenv("LANG");
  ASSERT_EQ(r.status, 0) << r.err;

  auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  std::map<std::string, std::vector<std::string>> drawn;
  for (const char* file : {"paused.json", "revive.json", "stats.json", "share.json"}) {
    std::ifstream in(dir.File(file));
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["prefs"]["LANG"], "RU");
    int labels = 0;
    for (const auto& o : dump["objects"]) {
      if (!o.contains("drawn") || !o["activeInHierarchy"].get<bool>()) continue;
      ++labels;
      std::vector<std::string> lines = o["drawn"]["lines"];
      std::string joined;
      for (const std::string& line : lines) joined += line + " ";
      EXPECT_EQ(words(joined), words(o["text"])) << file << ": " << o["path"] << " broke inside a word: " << o["drawn"];
      drawn[o["name"]] = lines;
    }
    EXPECT_GT(labels, 2) << file;
  }
  EXPECT_EQ(drawn["ReviveText"], std::vector<std::string>{"ПРОДОЛЖИТЬ?"});
  EXPECT_EQ(drawn["ShareText"], std::vector<std::string>{"Поделиться"});
  EXPECT_EQ(drawn["ReplayText"], std::vector<std::string>{"Играть"});
  EXPECT_EQ(drawn["ResumeText"], std::vector<std::string>{"Продолжить"});
}

// The pause as a player meets it: the back key pauses a run and resumes it, a lost focus and the
// HUD's button pause it too, home leaves it; once the game is over nothing pauses.
TEST_F(GameFlowTest, PauseStopsTheClockAndTheMusicOnlyDuringAGame) {
  ProcessResult r = Run(R"(
frames 150
press Play
frames 1
tap-right
frames 30
key back
expect game.paused true
expect objects.PausePanel.active true
expect objects.PauseButton.active false
expect objects.MainTheme.audio.0.paused true
dump before.json
frames 120
dump after.json
tap-right
expect services.statistics.score 1
key back
expect game.paused false
expect game.clockRunning true
expect objects.MainTheme.audio.0.playing true
focus lost
expect game.paused true
focus gained
expect game.paused true
press ResumeButton
expect game.paused false
press PauseButton
expect game.paused true
press PauseHomeButton
frames 2
expect scene MenuScene
press Play
frames 1
tap-left
wait-until game.over == true 600
frames 40
key back
focus lost
expect game.paused false
expect objects.PausePanel.active false
)");
  ASSERT_EQ(r.status, 0) << r.err;
  auto reach = [&](const char* file) {
    std::ifstream in(dir.File(file));
    return nlohmann::json::parse(in)["game"]["reachTime"].get<double>();
  };
  EXPECT_EQ(reach("before.json"), reach("after.json"));
}

// The line that teaches the clock: in the first game ever until its first tap, and never again,
// also after a restart.
TEST_F(GameFlowTest, FirstGameHintShowsOnceThenNever) {
  ProcessResult first = Run(R"(
press Play
frames 1
expect objects.FirstGameHint.active true
expect objects.FirstGameHintText.text "Tap left or right. Don't let the water reach you!"
tap-right
expect objects.FirstGameHint.active false
expect prefs.FIRST_GAME_HINT_SHOWN 1
)");
  ASSERT_EQ(first.status, 0) << first.err;
  ProcessResult second = Run(R"(
press Play
frames 1
expect objects.LeftHand.active true
expect objects.FirstGameHint.active false
)");
  ASSERT_EQ(second.status, 0) << second.err;
}

// The revive and results windows, and the results' buttons, leave the character's row in view on
// every screen shape: portrait phones tall and short, a tablet, a landscape window.
TEST_F(GameFlowTest, GameOverPanelsLeaveTheCharactersRowInView) {
  for (const char* size : {"270x480", "360x780", "768x1024", "960x540"}) {
    SCOPED_TRACE(size);
    ProcessResult r = Run(R"(
frames 150
press Play
frames 1
tap-right
wait-until game.revive.offered == true 600
dump revive.json
press NoReviveButton
frames 5
dump stats.json
)",
                          {"--size", size});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : {"revive.json", "stats.json"}) {
      std::ifstream in(dir.File(file));
      const nlohmann::json dump = nlohmann::json::parse(in);
      // The row's band on the screen: the character (4.48 units tall) on its row at world -1.6.
      const double ortho = dump["camera"]["orthographicSize"], height = dump["screen"]["height"];
      auto screenY = [&](double worldY) { return height * 0.5 - worldY * height / (2 * ortho); };
      const double bandTop = screenY(-1.6 + 2.24), bandBottom = screenY(-1.6 - 2.24);
      int checked = 0;
      for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        const bool window = path == "GameOver/RevivePanel/Window" || path == "GameOver/StatsPanel/Window";
        const bool below = path == "GameOver/StatsPanel/HomeButton" || path == "GameOver/StatsPanel/ReplayButton";
        if (!(window || below) || !o["activeInHierarchy"].get<bool>()) continue;
        ++checked;
        const double top = o["screenRect"]["y"], bottom = top + o["screenRect"]["height"].get<double>();
        if (window) {
          EXPECT_LE(bottom, bandTop) << file << ": " << path;
        } else {
          EXPECT_GE(top, bandBottom) << file << ": " << path;
        }
        EXPECT_GE(top, 0.0) << file << ": " << path;
        EXPECT_LE(bottom, height) << file << ": " << path;
      }
      EXPECT_EQ(checked, std::string(file) == "revive.json" ? 1 : 3) << file;
    }
  }
}

// On an old Android the score share counts at once; cancelling the chooser changes nothing.
TEST_F(GameFlowTest, OldAndroidCountsTheShareWhenItStarts) {
  ProcessResult r = Run(R"(
frames 150
press Play
frames 1
tap-left
frames 400
press NoReviveButton
expect objects.StatsPanel.active true
press ShareButton
press Cancel
frames 5
)",
                        {"--android-sdk", "21"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names = EventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "share_score"), 1);
}

// A second copy on a folder in use stops before it touches the store, and says why.
TEST_F(GameFlowTest, ASecondCopyOnTheSameDataFolderSaysSoAndExits) {
  std::filesystem::create_directories(dir.File("data"));
  {
    engine::DataFolderLock running(dir.File("data"));
    ASSERT_EQ(running.GetStatus(), engine::DataFolderLock::Status::Held);
    ProcessResult r = Run("frames 2\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("is in use by another copy of the game (process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("data/prefs.db")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("end.json")));
  }
  ProcessResult r = Run("frames 2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.File("data/prefs.db")));
}

}  // namespace
