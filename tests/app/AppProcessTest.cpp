/*
 * Starts the real binary as a child process and judges it from outside, by exit status, captured
 * output and the files it leaves behind. Each test gets its own temporary folder, which serves as
 * working directory and holds the data folder, so relative names on the command line and in
 * scripts can be read back through dir.File. Status 0 stands for success, 1 for a run that failed
 * and 2 for a command line or script that was refused. Most tests run offscreen; the last one
 * drives a window on a virtual X server and compares pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <nlohmann/json.hpp>

#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace sdl_tests {
namespace {

const std::string kZobrin = ZOBRIN_BIN;

// The real zobrin binary, offscreen, on a fresh data folder.
class AppProcessTest : public ::testing::Test {
 protected:
  // Puts the binary and a data folder inside the temporary folder in front of the caller's flags.
  // The list is taken by value, so tables of cases can be passed without being changed.
  ProcessResult Zobrin(std::vector<std::string> args) {
    args.insert(args.begin(), {kZobrin, "--data-dir", dir.File("data")});
    return RunProcess(args, dir.Path());
  }
  // Returns the bare name, which the child resolves against its working directory. Every call
  // overwrites the same script.txt, so a test can have only one such script at a time.
  std::string Script(const std::string& text) {
    WriteFile(dir.File("script.txt"), text);
    return "script.txt";
  }
  testing_support::TempDir dir;
};

// A decoded picture as packed RGB, three bytes a pixel and no gap between rows, whatever format
// the file had. The fields are meaningful only after Load has returned true.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    // Converting to one fixed layout lets a JPEG and a PNG be compared byte by byte, whatever
    // depth or alpha channel the decoder produced.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    width = c->w;
    height = c->h;
    rgb.resize(static_cast<size_t>(width * height * 3));
    // Rows are copied one at a time because a surface's pitch may include padding. A 270 pixel row
    // needs 810 bytes but may take more in the surface, and one block copy would then skew every
    // following row.
    for (int y = 0; y < height; ++y)
      std::copy_n(static_cast<std::uint8_t*>(c->pixels) + y * c->pitch, width * 3, rgb.data() + y * width * 3);
    SDL_FreeSurface(c);
    return true;
  }
  // Does no range check, so the caller must keep x and y inside the picture. In a 360 pixel wide
  // image, (2, 1) starts at byte (360 + 2) * 3 = 1086.
  const std::uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

TEST_F(AppProcessTest, ScriptThatPressesTheButtonAndExpectsTheLabelPasses) {
  ProcessResult r = Zobrin({"--headless", "--fixed-dt", "0.016", "--script",
                            Script("# the sample scene\n"
                                   "frames 2\n"
                                   "expect objects.Counter.text Clicks: 0\n"
                                   "press Button\n"
                                   "expect objects.Counter.text Clicks: 1\n"
                                   "type Input hello\n"
                                   "expect objects.Echo.text Typed: hello\n"
                                   "screenshot shot.jpg\n"
                                   "dump mid.json\n"),
                            "--dump", "end.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(access(dir.File("shot.jpg").c_str(), R_OK), 0);
  auto dump = nlohmann::json::parse(ReadFile(dir.File("end.json")));
  EXPECT_EQ(dump["scene"], "SampleScene");
  // "frames 2" accounts for two of these; the other two were run by the script's remaining
  // commands.
  EXPECT_EQ(dump["frame"], 4);  // the script's frames; no more without --frames
}

TEST_F(AppProcessTest, WrongExpectationFailsWithStatusOneAndSaysWhatDiffered) {
  ProcessResult r = Zobrin({"--headless", "--script", Script("press Button\nexpect objects.Counter.text Clicks: 5\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("script.txt:2: expect: objects.Counter.text: expected Clicks: 5, got \"Clicks: 1\""),
            std::string::npos)
      << r.err;
}

TEST_F(AppProcessTest, BadFlagsAndBadScriptsExitWithStatusTwo) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "zobrin: unknown flag --bogus"},
      {{"--frames", "x"}, "zobrin: --frames: 'x' is not a whole number of frames"},
      {{"--size", "big"}, "zobrin: --size: 'big' is not WIDTHxHEIGHT"},
      {{"--headless", "--script", "missing.txt"}, "zobrin: cannot read the script missing.txt"},
      {{"--headless", "--script", "bad.txt"}, "zobrin: bad.txt:2: unknown command 'jump'"},
  };
  WriteFile(dir.File("bad.txt"), "frames 1\njump\n");
  for (const auto& [args, message] : cases) {
    ProcessResult r = Zobrin(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  ProcessResult help = Zobrin({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--screenshot FILE"), std::string::npos);
  // Where the data lives and how the first language is chosen, as the game really does it.
  for (const char* says : {"ZOBRIN_DATA_DIR", "~/.local/share/zobrin-run", "LANG=ru_RU.UTF-8", "--verbose"})
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
  EXPECT_EQ(help.out.find("preference folder"), std::string::npos);
  std::istringstream lines(help.out);
  // Each help line must fit a terminal of 80 columns.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(AppProcessTest, FramesScreenshotAndDumpOfAChosenSize) {
  ProcessResult r = Zobrin({"--headless", "--size", "360x640", "--frames", "5", "--fixed-dt", "0.02", "--screenshot",
                            "s.jpg", "--dump", "d.json", "--editor", "--verbose"});
  ASSERT_EQ(r.status, 0) << r.err;
  Image shot;
  ASSERT_TRUE(shot.Load(dir.File("s.jpg"))) << IMG_GetError();
  EXPECT_EQ(shot.width, 360);
  EXPECT_EQ(shot.height, 640);
  auto dump = nlohmann::json::parse(ReadFile(dir.File("d.json")));
  EXPECT_EQ(dump["frame"], 5);
  // Five frames of 0.02 seconds make 0.1; the tolerance absorbs floating-point rounding.
  EXPECT_NEAR(dump["time"].get<double>(), 0.1, 1e-6);
  EXPECT_EQ(dump["screen"]["width"], 360);
  // This line is logged at debug level, so it is there only because the run was given --verbose.
  EXPECT_NE(r.err.find("video driver offscreen, renderer software"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("First frame presented"), std::string::npos);
}

TEST_F(AppProcessTest, ByDefaultOnlyWarningsAndErrorsEachOnce) {
  // The script runner logs each command as a debug line; a screenshot before any frame fails
  // with an error, twice the same.
  ProcessResult quiet = Zobrin({"--headless", "--script", Script("screenshot a.jpg\n"), "--screenshot", "a.jpg"});
  EXPECT_EQ(quiet.err.find("[debug]"), std::string::npos) << quiet.err;
  size_t first = quiet.err.find("no frame has been presented yet");
  ASSERT_NE(first, std::string::npos) << quiet.err;
  // The same failure happens twice, once from the script's screenshot command and once from the
  // --screenshot flag, yet a search past the first hit must find nothing.
  EXPECT_EQ(quiet.err.find("no frame has been presented yet", first + 1), std::string::npos) << quiet.err;

  ProcessResult verbose = Zobrin({"--headless", "--verbose", "--frames", "1"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("[debug] SDL: video driver"), std::string::npos) << verbose.err;
}

TEST_F(AppProcessTest, WithoutADisplayAWindowedRunFailsWithAHint) {
  // Calls RunProcess directly, since the Zobrin helper cannot pass the list of environment
  // variables the child must do without.
  ProcessResult r = RunProcess({kZobrin, "--data-dir", dir.File("data"), "--frames", "1"}, dir.Path(),
                               {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("set DISPLAY"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  // The same environment with --headless added must work, which shows that the hint printed above
  // is good advice.
  ProcessResult headless = RunProcess({kZobrin, "--data-dir", dir.File("data"), "--frames", "1", "--headless"},
                                      dir.Path(), {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(headless.status, 0) << headless.err;
}

// Under Xvfb: a real X11 window shows the sample scene, a mouse click on its button arrives
// once, the back key quits, and the screenshot matches what the X server shows.
TEST_F(AppProcessTest, RealWindowUnderXvfb) {
  // scripts/install-deps test installs it: a missing one is a broken set-up, not a reason to pass.
  ASSERT_EQ(access("/usr/bin/xvfb-run", X_OK), 0) << "xvfb-run is not installed (run scripts/install-deps test)";
  // The path is pasted into the shell script between single quotes. The script starts the game in
  // the background, waits for its window, clicks at (270, 655), grabs the root window while the
  // game is still up, and only then sends Escape. Its closing wait hands the game's exit status on
  // to this test.
  std::string d = dir.Path();
  // The X11 and OpenGL libraries leak at exit (dbus, Mesa); leaks of our own code are checked by
  // the offscreen runs.
  WriteFile(dir.File("run.sh"),
            "set -e\n"
            "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
            "timeout 60 '" + kZobrin + "' --verbose --data-dir '" + d + "/data' --dump '" + d + "/dump.json' --screenshot '" + d +
                "/shot.jpg' >'" + d + "/zobrin.out' 2>'" + d + "/zobrin.err' &\n"
                "pid=$!\n"
                "wid=$(timeout 30 xdotool search --sync --onlyvisible --name 'Zobrin Run' | head -n 1)\n"
                "xdotool getwindowgeometry --shell \"$wid\" >'" + d + "/geometry'\n"
                "sleep 1\n"
                "xdotool mousemove --window \"$wid\" 270 655 click 1\n"
                "sleep 1\n"
                "import -window root '" + d + "/root.png'\n"
                "xdotool windowfocus --sync \"$wid\" key Escape\n"
                "wait $pid\n");
  // The 600x1000 screen is larger than the default 540x960 window, so the grab can show the whole
  // window. The limit of 120 seconds is longer than the script's own 60 for the game, so a hung
  // game is ended by the inner one first.
  ProcessResult r = RunProcess({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 600x1000x24", "/bin/sh", dir.File("run.sh")},
                               d, {"SDL_VIDEODRIVER"}, 120);
  std::string log = ReadFile(dir.File("zobrin.err"));
  ASSERT_EQ(r.status, 0) << r.err << log;
  EXPECT_NE(log.find("video driver x11"), std::string::npos) << log;

  auto dump = nlohmann::json::parse(ReadFile(dir.File("dump.json")));
  EXPECT_EQ(dump["quit"], true);
  std::string counter;
  for (const auto& o : dump["objects"])
    if (o["name"] == "Counter") counter = o["text"];
  EXPECT_EQ(counter, "Clicks: 1");  // one click, one touch

  Image shot, root;
  ASSERT_TRUE(shot.Load(dir.File("shot.jpg")));
  ASSERT_TRUE(root.Load(dir.File("root.png")));
  EXPECT_EQ(shot.width, 540);
  EXPECT_EQ(shot.height, 960);
  std::string geometry = ReadFile(dir.File("geometry"));
  int wx = 0, wy = 0;
  // Both numbers must be read, as they give the window's position on the screen and every
  // comparison below is shifted by them.
  ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("X="), "X=%d\nY=%d", &wx, &wy), 2) << geometry;
  // The saved frame is the frame the X server shows (within JPEG's error).
  int compared = 0, close = 0;
  // Samples a grid of 26 rows by 19 columns, 494 points, instead of every pixel.
  for (int y = 20; y < 960; y += 37)
    for (int x = 10; x < 540; x += 29) {
      const std::uint8_t* a = shot.At(x, y);
      const std::uint8_t* b = root.At(wx + x, wy + y);
      ++compared;
      // A point counts as close only if all three channels differ by less than 40.
      close += std::abs(a[0] - b[0]) < 40 && std::abs(a[1] - b[1]) < 40 && std::abs(a[2] - b[2]) < 40;
    }
  // With 494 points the bound is 444 in integer arithmetic, so at least 445 must agree.
  EXPECT_GT(close, compared * 9 / 10);
  // The button (orange) where the sample scene puts it.
  const std::uint8_t* button = shot.At(200, 640);
  EXPECT_GT(button[0], 200);
  EXPECT_GT(button[1], 120);
  EXPECT_LT(button[2], 120);
}

}  // namespace
}  // namespace sdl_tests
