/*
 * Checks what the SDL platform layer does for the application: clipboard, URL opening, screen
 * size, language and data folder. Fixture tests go through the Application calls against a running
 * backend, while the launcher and locale tests call static functions directly. Several of them
 * change process-wide state (the opener, an SDL hint, environment variables), so each puts it back
 * before the next test runs.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/backend/sdl/UrlLauncher.hpp"
#include "engine/core/Application.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"
#include "tests/support/TempDir.hpp"

using namespace engine;

namespace sdl_tests {
namespace {

using PlatformTest = SdlTest;

TEST_F(PlatformTest, ClipboardKeepsUtf8Text) {
  Application::SetClipboardText("Счёт: 42");
  EXPECT_EQ(Application::GetClipboardText(), "Счёт: 42");
}

TEST_F(PlatformTest, OnlyUrlsWithASchemeAreHandedOn) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/page?id=1", true},
      {"market://details?id=com.example", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"example.org", false},
      {"-oProxyCommand=evil", false},
      {"/etc/passwd", false},
      {"https:", false},
      {"1http://x", false},
      {"https://example.org/\nsecond", false},
  };
  for (auto [url, ok] : cases) EXPECT_EQ(SdlPlatform::HasUrlScheme(url), ok) << url;
  EXPECT_FALSE(Application::OpenURL("-oProxyCommand=evil"));
  EXPECT_EQ(backend->Platform().LastOpenedURL(), "");
}

// The opener (a stand-in that talks on both streams and notes its arguments) gets the URL as
// one argument, untouched by any shell, and nothing it prints reaches the game's streams.
TEST(UrlLauncherTest, TheOpenerGetsTheUrlAsItIsAndItsOutputGoesNowhere) {
  testing_support::TempDir dir;
  const std::string opener = dir.File("opener");
  const std::string seen = dir.File("seen");
  {
    // The inner scope closes the stream, so the script is flushed and no longer open for writing
    // when it is executed.
    std::ofstream script(opener);
    // Writes the argument count and the first argument to a side file, then renames it, so the
    // polling loop never reads a half-written line.
    script << "#!/bin/sh\necho opener-noise; echo opener-noise >&2\nprintf '%s|%s' \"$#\" \"$1\" > " << seen
           << ".part && mv " << seen << ".part " << seen << "\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  UrlLauncher::SetOpenerForTests(opener);
  // A shell would split this at & and ; and run the touch, leaving a file that the last check
  // looks for.
  const std::string url = "https://example.org/a?b=1&c=$(touch " + dir.File("pwned") + ");d";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool started = UrlLauncher::Open(url);
  std::string text;
  // The opener runs on its own, so poll for its result: 500 tries of 10 ms, about five seconds at
  // most.
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    std::getline(in, text);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  UrlLauncher::SetOpenerForTests("xdg-open");
  ASSERT_TRUE(started);
  EXPECT_EQ(text, "1|" + url);
  EXPECT_EQ(out.find("opener-noise"), std::string::npos);
  EXPECT_EQ(err.find("opener-noise"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));

  UrlLauncher::SetOpenerForTests(dir.File("missing"));
  EXPECT_FALSE(UrlLauncher::Open(url));
  UrlLauncher::SetOpenerForTests("xdg-open");
}

TEST_F(PlatformTest, ScreenSizeIsTheDrawableInPixels) {
  EXPECT_EQ(Application::ScreenWidth(), 540);
  EXPECT_EQ(Application::ScreenHeight(), 960);
}

TEST(PlatformLocaleTest, SystemLanguageComesFromThePreferredLocales) {
  // The first entry wins and its region is dropped: ru_RU gives "ru".
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "ru_RU,en_US");
  EXPECT_EQ(SdlPlatform::PreferredLanguage(), "ru");
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "de");
  EXPECT_EQ(SdlPlatform::PreferredLanguage(), "de");
  SDL_ResetHint(SDL_HINT_PREFERRED_LOCALES);
}

// With no folder given, the data folder is SDL's preference folder.
class PrefPathTest : public SdlTest {
 protected:
  void Configure(SdlBackend::Options& options) override {
    // Copied at once, as setenv may invalidate the pointer from getenv; the flag tells an unset
    // variable from an empty one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    _savedXdg = xdg ? xdg : "";
    _hadXdg = xdg != nullptr;
    const char* own = std::getenv("ZOBRIN_DATA_DIR");
    _savedOwn = own ? own : "";
    _hadOwn = own != nullptr;
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    unsetenv("ZOBRIN_DATA_DIR");
    options.dataPath.clear();
  }
  void TearDown() override {
    SdlTest::TearDown();
    if (_hadXdg) setenv("XDG_DATA_HOME", _savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    // No else is needed: Configure already unset the variable.
    if (_hadOwn) setenv("ZOBRIN_DATA_DIR", _savedOwn.c_str(), 1);
    Application::ResetForTests();
  }
  std::string _savedXdg, _savedOwn;
  bool _hadXdg = false, _hadOwn = false;
};

TEST_F(PrefPathTest, DataFolderIsSdlsPreferenceFolder) {
  EXPECT_EQ(Application::PersistentDataPath(), dir.Path() + "/zobrin-run");
}

}  // namespace
}  // namespace sdl_tests
