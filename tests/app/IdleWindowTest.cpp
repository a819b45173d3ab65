#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using sdl_tests::ProcessResult;

// The real game in an X11 window (Xvfb): the home menu, where nothing moves, stands still for
// three seconds, then the back key quits it. Stepping at 60 frames a second would be about
// 180 frames in that time; a loop that sleeps until input or due work steps a few a second
// (more waiting for a core on a busy machine can only mean fewer).
TEST(IdleWindowTest, StillMenuSleepsUntilInputAndTheKeyStillQuits) {
  ASSERT_EQ(access("/usr/bin/xvfb-run", X_OK), 0) << "xvfb-run is not installed (run scripts/install-deps test)";
  testing_support::TempDir dir;
  const std::string d = dir.Path();
  sdl_tests::WriteFile(dir.File("run.sh"),
                       "set -e\n"
                       "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                       "timeout 60 '" ZOBRIN_GAME_BIN "' --verbose --size 270x480 --data-dir '" + d +
                           "/data' --dump '" + d + "/dump.json' >'" + d + "/zobrin.out' 2>'" + d + "/zobrin.err' &\n"
                           "pid=$!\n"
                           "wid=$(timeout 30 xdotool search --sync --onlyvisible --name 'Zobrin Run' | head -n 1)\n"
                           "sleep 1\n"
                           "xdotool windowfocus --sync \"$wid\"\n"
                           "sleep 3\n"
                           "xdotool key --window \"$wid\" Escape\n"
                           "wait $pid\n");
  ProcessResult r = sdl_tests::RunProcess(
      {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 600x1000x24", "/bin/sh", dir.File("run.sh")}, d, {"SDL_VIDEODRIVER"},
      120);
  const std::string log = sdl_tests::ReadFile(dir.File("zobrin.err"));
  ASSERT_EQ(r.status, 0) << r.err << log;
  ASSERT_NE(log.find("video driver x11"), std::string::npos) << log;

  std::ifstream in(dir.File("dump.json"));
  const nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["quit"], true);
  const long long frames = dump["frame"].get<long long>();
  EXPECT_LT(frames, 90) << log;

  long long presented = -1, unchanged = -1, sleeps = -1;
  const auto at = log.find("SDL: ");
  ASSERT_NE(at, std::string::npos) << log;
  for (auto line = log.find("SDL: "); line != std::string::npos; line = log.find("SDL: ", line + 1))
    std::sscanf(log.c_str() + line, "SDL: %lld frames presented, %lld unchanged and not presented, %lld sleeps", &presented,
                &unchanged, &sleeps);
  // Every wake-up in the still time slept again.
  EXPECT_GE(sleeps, 8) << log;
  EXPECT_LT(presented, 20) << log;
}

}  // namespace
