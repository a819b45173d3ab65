/*
 * Checks the command-line parser inside the test process, without starting the game: argument
 * lists go into ParseAppOptions, and the filled options or an error text come out. Accepted flags
 * and defaults, refusals and the usage text are covered separately.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.hpp"

namespace sdl_tests {
namespace {

TEST(AppOptionsTest, ReadsEveryFlagInBothForms) {
  app::AppOptions o;
  std::string error;
  // Both spellings are mixed in one call: --size and --fixed-dt carry their value after '=', while
  // flags such as --frames take the next argument. A failed parse ends the test here, since the
  // fields would then prove nothing.
  ASSERT_TRUE(app::ParseAppOptions({"--data-dir", "/tmp/d", "--size=1080x1920", "--headless", "--editor", "--frames", "30",
                                    "--fixed-dt=0.02", "--screenshot", "s.jpg", "--script", "run.txt", "--dump", "d.json"},
                                   o, error))
      << error;
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.editor);
  EXPECT_EQ(o.frames, 30);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.screenshot, "s.jpg");
  EXPECT_EQ(o.script, "run.txt");
  EXPECT_EQ(o.dump, "d.json");
  EXPECT_FALSE(o.help);

  app::AppOptions defaults;
  ASSERT_TRUE(app::ParseAppOptions({}, defaults, error));
  EXPECT_EQ(defaults.width, 540);
  EXPECT_EQ(defaults.height, 960);
  // An unset count stays distinct from a given one, because the parser refuses -1 on the command
  // line.
  EXPECT_EQ(defaults.frames, -1);
  EXPECT_LT(defaults.fixedDt, 0);
}

TEST(AppOptionsTest, BadFlagsAndValuesAreNamed) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fullscreen"}, "unknown flag --fullscreen"},
      {{"-x"}, "unknown flag -x"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--size"}, "--size needs a value WxH"},
      {{"--size", "540"}, "--size: '540' is not WIDTHxHEIGHT"},
      {{"--size", "540x"}, "--size: '540x' is not WIDTHxHEIGHT"},
      {{"--size", "0x960"}, "--size: '0x960' is not WIDTHxHEIGHT"},
      {{"--frames", "-1"}, "--frames: '-1' is not a whole number"},
      {{"--frames", "ten"}, "--frames: 'ten' is not a whole number"},
      {{"--fixed-dt", "0"}, "--fixed-dt: '0' is not a frame time"},
      {{"--fixed-dt", "nan"}, "--fixed-dt: 'nan' is not a frame time"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--dump="}, "--dump: needs a file name"},
  };
  for (const auto& [args, message] : cases) {
    // Options and error are new for each case, so a message left by an earlier refusal cannot
    // satisfy a later check.
    app::AppOptions o;
    std::string error;
    EXPECT_FALSE(app::ParseAppOptions(args, o, error)) << args[0];
    // Only a fragment has to match, so the parser may add to the message, as in "is not a whole
    // number of frames".
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST(AppOptionsTest, UsageListsEveryFlag) {
  std::string usage = app::AppUsage("zobrin");
  for (const char* flag : {"--data-dir DIR", "--size WxH", "--headless", "--editor", "--frames N", "--fixed-dt S",
                           "--screenshot FILE", "--script FILE", "--dump FILE", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace sdl_tests
