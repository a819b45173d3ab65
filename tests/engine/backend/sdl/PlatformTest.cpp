#include <cstdlib>

#include "engine/core/Application.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"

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

TEST_F(PlatformTest, ScreenSizeIsTheDrawableInPixels) {
  EXPECT_EQ(Application::ScreenWidth(), 540);
  EXPECT_EQ(Application::ScreenHeight(), 960);
}

TEST(PlatformLocaleTest, SystemLanguageComesFromThePreferredLocales) {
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
