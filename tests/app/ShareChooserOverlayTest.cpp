/*
 * Drives the share chooser overlay inside the test process: the sharer raises a request, the
 * overlay opens for it, a test presses one of its rows, and the outcome is read back from the
 * sharer's success flag, the analytics counts and the platform. Start has to run before a share,
 * because it starts the app and installs the overlay on the bridge. Rows are found by object name
 * under the chooser's sheet. Substitute platforms, set after Start, play a device without a mail
 * program, a browser that takes files and a system share sheet that answers later. Tests let a
 * frame pass between a pick and the check of its report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/MemoryPlatform.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "src/constants/CEvent.hpp"
#include "src/modules/Module.hpp"
#include "app/ShareChooserOverlay.hpp"
#include "tests/src/modules/AppFixture.hpp"
#include "tests/support/TempDir.hpp"

namespace ads_tests {
namespace {

namespace fs = std::filesystem;
using Modules::Module;
using app::ShareChooserOverlay;

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The name is kept as a pointer, so it must
  // outlive this object, as a string literal does.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // The old value is copied into a string, since the pointer from getenv may not survive the
    // setenv below.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // The optional tells a variable that was unset from one that was empty: the first is removed
  // again, the second gets its empty value back.
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  // A copy would restore the variable a second time, at the end of its own scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, so a comparison
// with the expected content fails.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ShareChooserOverlayTest : public AppTest {
 protected:
  // Called by each test instead of running as SetUp, so that a test can first set the screen size,
  // the SDK level or the environment.
  void Start() {
    StartApp();
    ShareChooserOverlay::Install(*bridge);
  }
  // Puts a small file at the screenshot's place in the shared folder, so that the score share has
  // a picture to attach. The temporary stream closes at the end of its statement, so the bytes are
  // written before ShareScore runs.
  void ShareScoreWithScreenshot() {
    std::ofstream(engine::Application::SharedFilesPath() + "/share_screenshot.jpg") << "jpeg bytes";
    Module::GetSharer()->ShareScore();
  }
  // Returns null when no chooser object exists or the sheet has no child of that name. The sheet
  // itself is taken to exist whenever the chooser does.
  engine::GameObject* Target(const char* name) const {
    engine::GameObject* chooser = engine::GameObject::Find(ShareChooserOverlay::ObjectName);
    return chooser ? chooser->FindChild("Sheet")->FindChild(name) : nullptr;
  }
  // Presses the object directly, without a screen position. A missing row gives false, so
  // ASSERT_TRUE on it also proves that the row is there.
  bool Press(const char* name) {
    engine::GameObject* target = Target(name);
    return target && engine::EventSystem::Press(*target);
  }
  // Asks for the current chooser rather than for its object: this is expected to turn false right
  // after a pick, while the object's removal is checked only after a frame.
  bool Open() const { return ShareChooserOverlay::Current() != nullptr; }
};

TEST_F(ShareChooserOverlayTest, OpensWithTheChoosersTitleAndText) {
  Start();
  Module::GetSharer()->ShareGame();
  ShareChooserOverlay* chooser = ShareChooserOverlay::Current();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->Request().hasIntentSender);
  const engine::Text* title = Target("Title")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "Share with:");
  for (const char* row : {"CopyText", "SaveToPictures", "Email", "Cancel"}) EXPECT_NE(Target(row), nullptr) << row;
  EXPECT_EQ(Target("CopyText")->FindChild("Label")->GetComponent<engine::Text>()->text, "Copy text");
  EXPECT_EQ(Target("SaveToPictures")->FindChild("Label")->GetComponent<engine::Text>()->text, "Save to Pictures");
  EXPECT_EQ(Target("Email")->FindChild("Label")->GetComponent<engine::Text>()->text, "E-mail");
}

TEST_F(ShareChooserOverlayTest, ItsCaptionsFollowTheGamesLanguage) {
  Start();
  Module::GetLanguage()->SetNext();
  // One step has to land on Russian; otherwise the captions below would be compared in the wrong
  // language.
  ASSERT_EQ(Module::GetLanguage()->GetCurrent(), Modules::Lang::Russian);
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Open());
  auto label = [&](const char* row) { return Target(row)->FindChild("Label")->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(label("CopyText"), "Копировать текст");
  EXPECT_EQ(label("SaveToPictures"), "Сохранить в «Изображения»");
  EXPECT_EQ(label("Email"), "Эл. почта");
  EXPECT_EQ(label("Cancel"), "Отмена");
}

TEST_F(ShareChooserOverlayTest, CopyTextCopiesAndReportsThePick) {
  Start();
  Module::GetSharer()->ShareGame();
  // Copied before the press, because the pick closes the chooser and Current then returns null.
  const std::string text = ShareChooserOverlay::Current()->Request().text;
  // Emptied first, so that the text found afterwards can only come from the press.
  engine::Application::SetClipboardText("");
  ASSERT_TRUE(Press("CopyText"));
  EXPECT_EQ(engine::Application::GetClipboardText(), text);
  EXPECT_NE(text.find("#zobrinrungame"), std::string::npos);
  EXPECT_FALSE(Open());
  Frame();
  EXPECT_TRUE(Module::GetSharer()->IsSharedSuccessfully());
  EXPECT_EQ(analytics->Count(Constants::CEvent::ShareGame), 1);
  EXPECT_EQ(engine::GameObject::Find(ShareChooserOverlay::ObjectName), nullptr);
}

TEST_F(ShareChooserOverlayTest, CancelAndATapBesideTheSheetReportNothing) {
  Start();
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Open());
  Frame();
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Open());
  backend->Tap({540, 200});  // on the shade above the sheet
  EXPECT_FALSE(Open());
  // Two frames give a wrongly sent report time to arrive before the checks that there is none.
  Frame(2);
  EXPECT_FALSE(Module::GetSharer()->IsSharedSuccessfully());
  EXPECT_EQ(analytics->Count(Constants::CEvent::ShareGame), 0);
}

TEST_F(ShareChooserOverlayTest, BackKeyCancelsItAndTheGameSeesNoKeyWhileItIsOpen) {
  Start();
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Open());
  backend->KeyDown(engine::KeyCode::LeftArrow);
  Frame();
  // The key went down in this frame, so false here means that the open chooser kept it from the
  // game.
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::LeftArrow));
  backend->KeyDown(engine::KeyCode::Escape);
  Frame();
  EXPECT_FALSE(Open());
  EXPECT_FALSE(Module::GetSharer()->IsSharedSuccessfully());
  // The same key pressed after closing reaches the game, which shows that the block ends with the
  // chooser.
  backend->KeyDown(engine::KeyCode::LeftArrow);
  Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::LeftArrow));
}

TEST_F(ShareChooserOverlayTest, ATapOnTheSheetItselfKeepsItOpen) {
  Start();
  Module::GetSharer()->ShareGame();
  const engine::Rect sheet = Target("Title")->GetComponent<engine::Text>()->ScreenRect();
  // A point just inside the title's left edge: on the sheet, but on none of its rows.
  backend->Tap({sheet.x + 5, sheet.y + sheet.height / 2});
  EXPECT_TRUE(Open());
}

// Every row is a target of at least 48 dp on a 360 dp wide phone (1080 pixels: 3 a dp), and the
// sheet reaches the bottom of a tall screen, with its lowest band free of rows.
TEST_F(ShareChooserOverlayTest, RowsAreFullSizedTargetsClearOfTheBottomBand) {
  backend->SetScreenSize(1080, 2340);
  Start();
  Module::GetSharer()->ShareGame();
  for (const char* row : {"CopyText", "SaveToPictures", "Email", "Cancel"}) {
    const engine::Rect r = Target(row)->GetComponent<engine::Image>()->ScreenRect();
    // 48 dp at 3 pixels a dp make the 144 pixels asked for here.
    EXPECT_GE(r.height, 144.0f) << row;
    EXPECT_GE(r.width, 144.0f) << row;
    // Above the toast's band (design y -765 and below, 960 + 765 = 1725 px from the top at scale 1).
    EXPECT_LE(r.y + r.height, 1170.0f + 765.0f) << row;
  }
  const engine::Rect sheet = Target("SheetFill")->GetComponent<engine::Image>()->ScreenRect();
  EXPECT_GE(sheet.y + sheet.height, 2340.0f);
}

TEST_F(ShareChooserOverlayTest, ItLiesAboveTheGameAndSurvivesASceneLoad) {
  Start();
  int clicks = 0;
  engine::GameObject* canvas = engine::GameObject::Create("GameCanvas");
  // A full-screen button on a high sorting order would catch a tap that the chooser let through.
  canvas->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 500; });
  canvas->AddComponent<engine::Button>([&](engine::Button& b) {
    b.fillScreen = true;
    b.onClick = [&clicks] { ++clicks; };
  });
  Module::GetSharer()->ShareGame();
  backend->Tap({540, 200});
  EXPECT_EQ(clicks, 0);
  // The tap on the shade closed the first chooser, so another is opened for the scene load.
  Module::GetSharer()->ShareGame();
  LoadGameScene();
  Frame();
  EXPECT_TRUE(Open());
}

TEST_F(ShareChooserOverlayTest, SaveToPicturesWritesTheTextAndTheImage) {
  testing_support::TempDir pictures;
  // Neither "new" nor "Pictures" exists yet, so the save has to create both levels.
  const std::string folder = pictures.Path() + "/new/Pictures";
  ScopedEnv env("XDG_PICTURES_DIR", folder.c_str());
  Start();
  ShareScoreWithScreenshot();
  const std::string text = ShareChooserOverlay::Current()->Request().text;
  ASSERT_TRUE(Press("SaveToPictures"));
  EXPECT_FALSE(Open());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // Directory order is unspecified; with equal stems, sorting puts the .jpg before the .txt.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].extension(), ".jpg");
  EXPECT_EQ(files[1].extension(), ".txt");
  EXPECT_EQ(files[0].stem(), files[1].stem());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(files[0].stem().string().rfind("zobrin-run-", 0), 0u);
  EXPECT_EQ(ReadAll(files[0]), "jpeg bytes");
  EXPECT_EQ(ReadAll(files[1]), text);
  Frame();
  EXPECT_TRUE(Module::GetSharer()->IsSharedSuccessfully());

  // A second save in the same second keeps the first.
  Module::GetSharer()->ShareScore();
  ASSERT_TRUE(Press("SaveToPictures"));
  // Two files from each save make 4; an overwritten name would leave fewer.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

TEST_F(ShareChooserOverlayTest, PicturesFolderFallsBackToHome) {
  testing_support::TempDir home;
  // With this variable removed, HOME alone decides the folder.
  ScopedEnv noXdg("XDG_PICTURES_DIR", nullptr);
  ScopedEnv homeEnv("HOME", home.Path().c_str());
  EXPECT_EQ(ShareChooserOverlay::PicturesFolder(), home.Path() + "/Pictures");
  Start();
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Press("SaveToPictures"));
  EXPECT_TRUE(fs::is_directory(home.Path() + "/Pictures"));
  // The game share leaves one file, where the score share with its screenshot leaves two.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.Path() + "/Pictures"), fs::directory_iterator()), 1);
}

TEST_F(ShareChooserOverlayTest, AFailedSaveReportsNoPickAndStaysOpen) {
  testing_support::TempDir scratch;
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // the user's permissions.
  const std::string blocker = scratch.Path() + "/file";
  std::ofstream(blocker) << "x";
  ScopedEnv env("XDG_PICTURES_DIR", (blocker + "/Pictures").c_str());
  Start();
  Module::GetSharer()->ShareGame();
  // The press itself succeeds; the failed save shows in the open chooser, the logged error and the
  // missing report.
  ASSERT_TRUE(Press("SaveToPictures"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Save to Pictures"), 1);
  Frame();
  EXPECT_FALSE(Module::GetSharer()->IsSharedSuccessfully());
}

TEST_F(ShareChooserOverlayTest, EmailOpensAMailtoAddressWithTheText) {
  Start();
  Module::GetSharer()->ShareGame();
  const std::string text = ShareChooserOverlay::Current()->Request().text;
  ASSERT_TRUE(Press("Email"));
  EXPECT_EQ(backend->GetPlatform().LastOpenedURL(), ShareChooserOverlay::MailtoUrl(text));
  // Spelled out by hand, so the encoding is not checked only against MailtoUrl itself: %27 is the
  // apostrophe, %20 the space and %60 the backtick.
  EXPECT_EQ(backend->GetPlatform().LastOpenedURL().rfind("mailto:?body=I%27m%20playing%20%60Zobrin%20Run%60", 0), 0u);
  Frame();
  EXPECT_TRUE(Module::GetSharer()->IsSharedSuccessfully());
}

class NoMailPlatform : public engine::MemoryPlatform {
 public:
  bool OpenURL(const std::string&) override { return false; }
};

TEST_F(ShareChooserOverlayTest, EmailWithoutAMailProgramReportsNoPick) {
  Start();
  engine::Application::SetPlatform(std::make_shared<NoMailPlatform>());
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Press("Email"));
  EXPECT_TRUE(Open());
  Frame();
  EXPECT_FALSE(Module::GetSharer()->IsSharedSuccessfully());
}

// A browser's platform: files go to its share sheet or a download, which may fail.
class OfferingPlatform : public engine::MemoryPlatform {
 public:
  bool CanOfferFiles() const override { return true; }
  // Records the offer even when refusing it, so that both rounds can check what was handed over.
  bool OfferFile(const std::string& path, const std::string& text) override {
    offers.emplace_back(path, text);
    return accept;
  }
  std::vector<std::pair<std::string, std::string>> offers;
  bool accept = true;
};

TEST_F(ShareChooserOverlayTest, WhereFilesCanBeOfferedThePictureGoesToThePlatformInsteadOfAFolder) {
  Start();
  auto platform = std::make_shared<OfferingPlatform>();
  engine::Application::SetPlatform(platform);
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "offered" : "refused");
    platform->accept = accept;
    platform->offers.clear();
    ShareScoreWithScreenshot();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Target("SaveToPictures"), nullptr);
    ASSERT_NE(Target("SharePicture"), nullptr);
    EXPECT_EQ(Target("SharePicture")->FindChild("Label")->GetComponent<engine::Text>()->text, "Share picture");
    // Kept as a copy, since an accepted offer closes the chooser before the comparisons below.
    const engine::java::ChooserRequest request = ShareChooserOverlay::Current()->Request();
    ASSERT_TRUE(request.filePath.has_value());
    ASSERT_TRUE(Press("SharePicture"));
    ASSERT_EQ(platform->offers.size(), 1u);
    EXPECT_EQ(platform->offers[0].first, *request.filePath);
    EXPECT_EQ(platform->offers[0].second, request.text);
    // A refused offer leaves the chooser open and reports no share.
    EXPECT_EQ(Open(), !accept);
    Frame();
    EXPECT_EQ(Module::GetSharer()->IsSharedSuccessfully(), accept);
    // Only the refused round gets here; cancelling lets the next round start without an open
    // chooser.
    if (Open()) {
      ASSERT_TRUE(Press("Cancel"));
    }
    Frame();
  }
}

// A phone browser's platform: a share sheet of its own that takes files; it answers later.
class SystemSheetPlatform : public engine::MemoryPlatform {
 public:
  // Keeps the callback, so the test decides when the sheet answers and with what.
  struct Share {
    std::string text;
    std::optional<std::string> path;
    std::function<void(ShareOutcome)> done;
  };
  bool CanShareToSystem() const override { return sheet; }
  // False means that no sheet opened and the callback is dropped; true promises an answer through
  // it later.
  bool ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                     std::function<void(ShareOutcome)> done) override {
    if (!opens) return false;
    shares.push_back({text, path, std::move(done)});
    return true;
  }
  bool sheet = true;
  bool opens = true;
  std::vector<Share> shares;
};

TEST_F(ShareChooserOverlayTest, ThePlatformsOwnSheetStandsInForThisOneAndItsAnswerIsReportedAsAPickOrNot) {
  using Outcome = engine::Platform::ShareOutcome;
  struct Case {
    const char* name;
    Outcome outcome;
    bool shared;       // the share counts as done, with its event
    bool ownSheetOpens;  // the game's sheet takes over
  };
  Start();
  auto platform = std::make_shared<SystemSheetPlatform>();
  engine::Application::SetPlatform(platform);
  for (const Case& c : {Case{"picked", Outcome::Picked, true, false}, Case{"dismissed", Outcome::Dismissed, false, false},
                        Case{"failed", Outcome::Failed, false, true}}) {
    SCOPED_TRACE(c.name);
    platform->shares.clear();
    // The count runs on through the rounds, so each round compares only its own difference.
    const int eventsBefore = analytics->Count(Constants::CEvent::ShareScore);
    ShareScoreWithScreenshot();
    EXPECT_FALSE(Open());
    ASSERT_EQ(platform->shares.size(), 1u);
    const auto& share = platform->shares[0];
    EXPECT_NE(share.text.find(std::to_string(Module::GetStatistics()->GetCurrentScore())), std::string::npos);
    ASSERT_TRUE(share.path.has_value());
    EXPECT_EQ(fs::path(*share.path).filename(), "share_screenshot.jpg");
    Frame();
    // In the dismissed round this also shows that the success of the picked round no longer
    // stands.
    EXPECT_FALSE(Module::GetSharer()->IsSharedSuccessfully());  // nothing until the sheet answers
    share.done(c.outcome);
    Frame(2);
    EXPECT_EQ(Module::GetSharer()->IsSharedSuccessfully(), c.shared);
    EXPECT_EQ(analytics->Count(Constants::CEvent::ShareScore) - eventsBefore, c.shared ? 1 : 0);
    EXPECT_EQ(Open(), c.ownSheetOpens);
    if (Open()) {
      ASSERT_TRUE(Press("Cancel"));
    }
    Frame();
  }
}

TEST_F(ShareChooserOverlayTest, WithoutASheetThatTakesFilesOrWhenItWontOpenThisSheetOpens) {
  Start();
  auto platform = std::make_shared<SystemSheetPlatform>();
  platform->opens = false;
  engine::Application::SetPlatform(platform);
  // The first round has no system sheet at all; in the second the platform claims one, but
  // ShareToSystem returns false. Both must end in the game's own sheet.
  for (bool sheet : {false, true}) {
    SCOPED_TRACE(sheet ? "refuses to open" : "no sheet");
    platform->sheet = sheet;
    Module::GetSharer()->ShareGame();
    EXPECT_TRUE(Open());
    ASSERT_TRUE(Press("Cancel"));
    Frame();
  }
}

TEST_F(ShareChooserOverlayTest, OnSdk21APickHasNoOneToTell) {
  // Set before Start, so the app comes up at this level.
  sdkInt = 21;
  Start();
  Module::GetSharer()->ShareGame();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(ShareChooserOverlay::Current()->Request().hasIntentSender);
  ASSERT_TRUE(Press("CopyText"));
  EXPECT_FALSE(Open());
  // Having no receiver is expected at this level, so the pick closes the chooser without a
  // warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "could not be reported"), 0);
}

TEST(MailtoUrlTest, EncodesEverythingButUnreservedCharacters) {
  // The two bytes of the accented letter are encoded one by one, as %C3%A9, while -_.~ stay as
  // they are.
  EXPECT_EQ(ShareChooserOverlay::MailtoUrl("a b&c=d?#\xC3\xA9-_.~"), "mailto:?body=a%20b%26c%3Dd%3F%23%C3%A9-_.~");
  // A lone line feed and a CR LF pair both become one %0D%0A, so an existing pair is not doubled.
  EXPECT_EQ(ShareChooserOverlay::MailtoUrl("one\ntwo\r\nthree"), "mailto:?body=one%0D%0Atwo%0D%0Athree");
  EXPECT_EQ(ShareChooserOverlay::MailtoUrl(""), "mailto:?body=");
}

}  // namespace
}  // namespace ads_tests
