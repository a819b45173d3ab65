#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/kits/Poll.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/StoreFileAlone.hpp"
#include "tests/support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;
using sdl_tests::ProcessResult;

// The game binary on a data folder that something odd was planted in: each case is the small
// fixture that shows one fault, run through the game as a player would start it.
class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() { fs::create_directories(Data()); }
  std::string Data(const std::string& name = "") const { return dir.File(name.empty() ? "data" : "data/" + name); }
  ProcessResult Run(const std::string& script, std::vector<std::string> extra = {}, int timeoutSeconds = 60) {
    sdl_tests::WriteFile(dir.File("run.txt"), script);
    extra.insert(extra.begin(), {"--fixed-dt", "0.0166667", "--script", "run.txt"});
    return Game(extra, timeoutSeconds);
  }
  // The game on the data folder, its script read line by line from stdin, at a fixed frame time.
  std::vector<std::string> StdinGame() const {
    return {ZOBRIN_GAME_BIN, "--headless", "--fixed-dt", "0.0166667", "--data-dir", Data(),
            "--settings", dir.File("settings.json"), "--script", "-"};
  }
  // One game played by the bot: it writes the store, the outbox and the share screenshot (and
  // mostly the install id, see RunUntilRegularFile).
  ProcessResult Autoplay(int timeoutSeconds = 60) { return Game({"--autoplay", "--games", "1"}, timeoutSeconds); }
  // The game started on the data folder and kept running, its script waiting for input, until
  // `path` is a regular file: the analytics worker makes the install id at its first upload, in
  // its own time, which a short game can end before on a busy machine.
  bool RunUntilRegularFile(const std::string& path) {
    sdl_tests::Conversation game(
        {ZOBRIN_GAME_BIN, "--headless", "--data-dir", Data(), "--settings", dir.File("settings.json"), "--script", "-"},
        dir.Path());
    game.Send("frames 1");  // the app, and the kits with it, start with the first frame
    const bool made =
        kits_tests::PollUntil([&] { return fs::is_regular_file(fs::symlink_status(path)); }, std::chrono::seconds(30));
    EXPECT_EQ(game.Finish(), 0) << game.Errors();
    return made;
  }
  ProcessResult Game(std::vector<std::string> extra, int timeoutSeconds) {
    std::vector<std::string> args = {
        ZOBRIN_GAME_BIN,          "--headless", "--size", "270x480", "--seed", "5", "--data-dir", Data(), "--settings",
        dir.File("settings.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    return sdl_tests::RunProcess(args, dir.Path(), {}, timeoutSeconds);
  }
  void FreshData() {
    fs::remove_all(Data());
    fs::create_directories(Data("share"));
    WriteSettings();
  }
  // Analytics on, so that the install id is made too; nothing listens at the address.
  void WriteSettings() {
    sdl_tests::WriteFile(dir.File("settings.json"),
                         R"({"analyticsHost": "https://127.0.0.1:1", "analyticsApiKey": "phc_test"})");
  }
  static std::string Mode(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%03o", st.st_mode & 0777);
    return text;
  }
  static std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  testing_support::TempDir dir;
  testing_support::TempDir outside;
};

// A lock that cannot be taken is treated as one another copy holds: the game stops before it
// touches the store, with one line that names the lock file and says what to do.
TEST_F(DataFolderTest, ALockThatCannotBeTakenStopsTheGameWithStatusThree) {
  struct Case {
    const char* what;
    std::function<void(const std::string& lock)> plant;
  };
  const std::string target = outside.File("elsewhere");
  const Case cases[] = {
      {"folder", [](const std::string& lock) { fs::create_directory(lock); }},
      {"symlink", [&](const std::string& lock) { fs::create_symlink(target, lock); }},
      {"FIFO", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshData();
    c.plant(Data("zobrin.lock"));
    ProcessResult r = Run("frames 2\n", {}, 30);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("the lock file " + Data("zobrin.lock") + " cannot be used"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Data("prefs.db")));
    EXPECT_FALSE(fs::exists(target));
  }
}

// A FIFO in place of a file of the data folder is never opened for waiting: the game starts,
// plays and exits as usual; the store sets such a file aside and starts on defaults, saying so.
TEST_F(DataFolderTest, AFifoInPlaceOfADataFileNeitherHangsNorStopsTheGame) {
  const char* names[] = {"analytics_outbox.jsonl", "prefs.db", "prefs.db-wal", "analytics_install_id",
                         "share/share_screenshot.jpg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    FreshData();
    ASSERT_EQ(mkfifo(Data(name).c_str(), 0600), 0);
    ProcessResult r = Autoplay(30);
    ASSERT_EQ(r.status, 0) << r.err;
    if (std::string(name).rfind("prefs.db", 0) == 0) {
      EXPECT_NE(r.err.find("is a FIFO, not a regular file"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("started a fresh store"), std::string::npos) << r.err;
      EXPECT_EQ(Mode(Data("prefs.db")), "600");
    }
  }
}

// Nothing planted as a symlink in the data folder leads a write out of it: not at the names the
// temporary files once had, not at the outbox, the install id or the store. Stale temporary
// files that a kill mid-write left are removed at start; links are left alone.
TEST_F(DataFolderTest, SymlinksInTheDataFolderNeverLeadWritesOutOfIt) {
  FreshData();
  const std::string victim = outside.File("victim");
  sdl_tests::WriteFile(victim, "precious\n");
  const char* links[] = {"analytics_outbox.jsonl.tmp", "analytics_install_id.tmp", "share/share_screenshot.jpg.tmp",
                         "prefs.db"};
  for (const char* name : links) fs::create_symlink(victim, Data(name));
  sdl_tests::WriteFile(Data("analytics_outbox.jsonl.tmp-a1B2c3"), "left by a kill\n");
  sdl_tests::WriteFile(Data("share/share_screenshot.jpg.tmp-Zz9Yy8"), "left by a kill\n");
  fs::create_directories(Data("replays"));
  sdl_tests::WriteFile(Data("replays/last.zrr.tmp-q7W8e9"), "left by a kill\n");
  ProcessResult r = Autoplay();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("prefs.db is damaged (it is a symbolic link"), std::string::npos) << r.err;
  EXPECT_EQ(sdl_tests::ReadFile(victim), "precious\n");
  EXPECT_FALSE(fs::exists(Data("analytics_outbox.jsonl.tmp-a1B2c3")));
  EXPECT_FALSE(fs::exists(Data("share/share_screenshot.jpg.tmp-Zz9Yy8")));
  EXPECT_FALSE(fs::exists(Data("replays/last.zrr.tmp-q7W8e9")));
  EXPECT_TRUE(fs::is_symlink(Data("analytics_outbox.jsonl.tmp")));
  for (const char* name : {"prefs.db", "analytics_outbox.jsonl", "share/share_screenshot.jpg"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Data(name)))) << name;
  }
  EXPECT_TRUE(RunUntilRegularFile(Data("analytics_install_id")));
  EXPECT_TRUE(fs::is_symlink(Data("analytics_install_id.tmp")));
  EXPECT_EQ(sdl_tests::ReadFile(victim), "precious\n");

  // The outbox and the install id as links: read through neither, replaced by files of their own.
  for (const char* name : {"analytics_outbox.jsonl", "analytics_install_id"}) {
    fs::remove(Data(name));
    fs::create_symlink(victim, Data(name));
  }
  r = Autoplay();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Data("analytics_outbox.jsonl"))));
  EXPECT_TRUE(RunUntilRegularFile(Data("analytics_install_id")));
  EXPECT_EQ(sdl_tests::ReadFile(victim), "precious\n");
}

// A data folder reached through a symlinked folder (a home on another disk) is the player's
// choice: the store there is used and keeps its values.
TEST_F(DataFolderTest, ADataFolderReachedThroughASymlinkKeepsItsStore) {
  fs::create_directories(outside.File("disk/zobrin-run"));
  fs::create_symlink(outside.File("disk"), dir.File("home"));
  const std::string folder = dir.File("home/zobrin-run");
  auto run = [&](const std::string& script) {
    sdl_tests::WriteFile(dir.File("run.txt"), script);
    return sdl_tests::RunProcess({ZOBRIN_GAME_BIN, "--headless", "--data-dir", folder, "--script", "run.txt"},
                                 dir.Path());
  };
  ProcessResult r = run("pref-int BEST_SCORE 41\nframes 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("store"), std::string::npos) << r.err;
  r = run("expect prefs.BEST_SCORE 41\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(outside.File("disk/zobrin-run/prefs.db")));
}

// What the game makes in a new data folder is the user's alone, the store's journals included.
TEST_F(DataFolderTest, ANewDataFolderAndItsFilesArePrivate) {
  fs::remove_all(Data());
  WriteSettings();
  ProcessResult r = Autoplay();
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(RunUntilRegularFile(Data("analytics_install_id")));
  EXPECT_EQ(Mode(Data()), "700");
  EXPECT_EQ(Mode(Data("share")), "700");
  EXPECT_EQ(Mode(Data("replays")), "700");
  for (const char* name : {"prefs.db", "zobrin.lock", "analytics_outbox.jsonl", "analytics_install_id",
                           "share/share_screenshot.jpg", "replays/last.zrr"}) {
    EXPECT_EQ(Mode(Data(name)), "600") << name;
  }
  // The journals exist while the game runs.
  fs::remove_all(Data());
  sdl_tests::Conversation game({ZOBRIN_GAME_BIN, "--headless", "--data-dir", Data(), "--script", "-"}, dir.Path());
  game.Send("pref-int PROBE 1");
  game.Send("dump -");
  ASSERT_FALSE(game.Receive().empty()) << game.Errors();
  EXPECT_EQ(Mode(Data("prefs.db-wal")), "600");
  EXPECT_EQ(Mode(Data("prefs.db-shm")), "600");
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

// Bytes that are not UTF-8, in a stored text and typed into a field: the run and its dumps go
// on, with U+FFFD in their place, and the store says once that a value was not UTF-8.
TEST_F(DataFolderTest, TextThatIsNotUtf8NeitherAbortsADumpNorReachesAField) {
  FreshData();
  ProcessResult r =
      Run("pref-text LANG \xff\xfe\n"
          "pref-text NOTE caf\xc3\xa9 \xc3\n"
          "frames 2\n"
          "dump -\n"
          "press SettingsButton\n"
          "press ReportButton\n"
          "type SubjectField ab\xe2\x82z\n"
          "dump -\n",
          {"--dump", "end.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  nlohmann::json last = nlohmann::json::parse(r.out.substr(r.out.find('\n') + 1));
  EXPECT_EQ(last["prefs"]["NOTE"], "caf\xc3\xa9 \xef\xbf\xbd");
  std::string typed = "(no SubjectField)";
  for (const nlohmann::json& object : last["objects"])
    if (object["name"] == "SubjectField") typed = object["input"]["text"];
  EXPECT_EQ(typed, "ab\xef\xbf\xbdz");
  EXPECT_NO_THROW(nlohmann::json::parse(sdl_tests::ReadFile(dir.File("end.json"))));
  EXPECT_NE(r.err.find("The store value 'LANG' is a text that is not valid UTF-8"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\xff"), std::string::npos) << "a log line kept the bad bytes";
}

// A number past the double range costs the settings file that field alone.
TEST_F(DataFolderTest, ANumberPastTheDoubleRangeInTheSettingsLosesOnlyItsField) {
  sdl_tests::WriteFile(dir.File("settings.json"), R"({"adTestMode": true, "houseAds": {"loadSeconds": 1e309}})");
  ProcessResult r = Run("frames 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("not valid JSON"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("wrong type or value for houseAds.loadSeconds;"), std::string::npos) << r.err;
}

// SIGTERM and SIGINT end the game at any moment, frames running or the script waiting for its
// next line, and the store is closed cleanly: its journal is folded back into the file and what
// was stored is there at the next start.
TEST_F(DataFolderTest, SigtermAndSigintEndTheGameWithTheStoreClosedCleanly) {
  struct Case {
    int signal;
    bool framesRunning;
    int status;  // frames cut short fail the script; a script that ends waiting for input is done
  };
  const Case cases[] = {{SIGTERM, true, 1}, {SIGINT, true, 1}, {SIGTERM, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.framesRunning ? ", frames running" : ", waiting for input"));
    FreshData();
    {
      sdl_tests::Conversation game(StdinGame(), dir.Path());
      game.Send("pref-int BEST_SCORE 77");
      game.Send("dump -");
      ASSERT_FALSE(game.Receive().empty()) << game.Errors();
      ASSERT_TRUE(fs::exists(Data("prefs.db-wal")));
      if (c.framesRunning) {
        game.Send("frames 100000000");
        // Once the line is out of the pipe the frames run: a signal now cuts them short.
        ASSERT_TRUE(game.WaitUntilRead()) << game.Errors();
      }
      game.Signal(c.signal);
      EXPECT_EQ(game.Wait(20), c.status) << game.Errors();
    }
    EXPECT_FALSE(fs::exists(Data("prefs.db-wal"))) << "the store was not closed";
    ProcessResult r = Run("expect prefs.BEST_SCORE 77\n");
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// A power loss while the game runs costs at most its last moments: a stored value soon reaches
// the store file itself, with no move to the background or exit to copy the log into it.
TEST_F(DataFolderTest, AStoredValueReachesTheStoreFileItselfWhileTheGameRuns) {
  FreshData();
  sdl_tests::Conversation game(StdinGame(), dir.Path());
  game.Send("frames 2");
  game.Send("pref-int BEST_SCORE 77");
  game.Send("dump -");
  ASSERT_FALSE(game.Receive().empty()) << game.Errors();
  EXPECT_TRUE(kits_tests::PollUntil(
      [&] { return testing_support::IntInStoreFileAlone(Data("prefs.db"), "BEST_SCORE") == 77; }));
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

// Kills at random moments while the bot plays (the store, the outbox and the share screenshot
// all being written) lose nothing: each next start finds every file whole, the lifetime total
// never goes down, and no temporary file outlives the start after a kill.
TEST_F(DataFolderTest, KillsAtRandomMomentsLoseNothing) {
  FreshData();
  std::mt19937 random(25);
  long long total = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> args = {
        ZOBRIN_GAME_BIN,       "--headless", "--size", "270x480",    "--seed",
        std::to_string(round), "--data-dir", Data(),   "--settings", dir.File("settings.json"),
        "--autoplay",          "--games",    "100000"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    ProcessResult r = Run("dump -\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* trouble : {"damaged", "trouble", "dropped", "cannot"}) {
      EXPECT_EQ(r.err.find(trouble), std::string::npos) << r.err;
    }
    nlohmann::json state = nlohmann::json::parse(r.out);
    const long long now = state["prefs"].contains("ALL_SCORE") ? std::stoll(state["prefs"]["ALL_SCORE"].dump()) : 0;
    EXPECT_GE(now, total);
    total = now;
    for (const std::string& folder : {Data(), Data("share"), Data("replays")}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
      }
    }
  }
  EXPECT_GT(total, 0);
}

}  // namespace
