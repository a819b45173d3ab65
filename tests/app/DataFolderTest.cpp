#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/sdl/Process.hpp"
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
    std::vector<std::string> args = {ZOBRIN_GAME_BIN, "--headless", "--size", "270x480", "--fixed-dt", "0.0166667",
                                     "--seed", "5", "--data-dir", Data(), "--script", "run.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return sdl_tests::RunProcess(args, dir.Path(), {}, timeoutSeconds);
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
    fs::remove_all(Data());
    fs::create_directories(Data());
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

}  // namespace
