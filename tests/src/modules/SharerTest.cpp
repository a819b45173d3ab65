/*
 * Checks how sharing a score or the game invitation opens a chooser, fills in its text and
 * attachment, and decides that a share succeeded. The fixture keeps the opened choosers, and
 * PickLastChooser stands for the user choosing an app. That report reaches the sharer through the
 * registry with the next frame, where it sets the success flag and logs the analytics event. The
 * last tests cover the screenshot file, including the removal of one left at an old path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/MemoryPlatform.hpp"
#include "engine/core/Messages.hpp"
#include "src/constants/CEvent.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/internal/Sharer.hpp"
#include "tests/src/modules/AppFixture.hpp"

namespace ads_tests {
namespace {

using Constants::CEvent;
using Constants::Strings;
using Modules::Module;

class SharerTest : public AppTest {
 protected:
  // Asks the registry at each call, so it still gives the live service after a restart.
  Modules::ISharer* Sharer() { return Module::GetSharer(); }
  std::string Screenshot() const { return engine::Application::SharedFilesPath() + "/share_screenshot.jpg"; }
  // The bytes are no real picture. The tests depend on the file being there, not on what it holds.
  void WriteScreenshot() { std::ofstream(Screenshot()) << "jpeg"; }
  // Resets first, so that scoring 0 and then 37 gives exactly 37 whatever was scored before.
  void Score(int points) {
    Module::GetStatistics()->ResetScore();
    for (int i = 0; i < points; ++i) Module::GetStatistics()->IncrementAndGetScore();
  }
};

TEST_F(SharerTest, OnSdk21AShareCountsAtOnceEvenIfTheChooserIsCancelled) {
  sdkInt = 21;
  StartApp();
  Sharer()->ShareScore();
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 1);
  EXPECT_TRUE(Sharer()->IsSharedSuccessfully());
  ASSERT_EQ(choosers.size(), 1u);
  // Without an intent sender no pick can be reported back, which is why the share has already been
  // counted above.
  EXPECT_FALSE(choosers[0].hasIntentSender);
  EXPECT_FALSE(PickLastChooser());  // an old chooser reports nothing
  Frame();
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 1);
}

TEST_F(SharerTest, OnSdk22AShareCountsWhenThePickIsReported) {
  sdkInt = 22;
  StartApp();
  Sharer()->ShareGame();
  // A frame passes with the chooser open and no pick, which shows that time alone does not
  // complete the share.
  Frame();
  EXPECT_FALSE(Sharer()->IsSharedSuccessfully());
  EXPECT_EQ(analytics->Count(CEvent::ShareGame), 0);
  ASSERT_TRUE(PickLastChooser());
  EXPECT_FALSE(Sharer()->IsSharedSuccessfully());  // the report arrives with the next frame
  Frame();
  EXPECT_TRUE(Sharer()->IsSharedSuccessfully());
  EXPECT_EQ(analytics->Count(CEvent::ShareGame), 1);
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 0);
}

TEST_F(SharerTest, ADismissedChooserLeavesTheShareUndone) {
  StartApp();
  Sharer()->ShareScore();
  // Three frames leave room for a late report, so the zero below is not just a matter of looking
  // too early.
  Frame(3);
  EXPECT_FALSE(Sharer()->IsSharedSuccessfully());
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 0);
}

TEST_F(SharerTest, AReportCountsForTheShareStartedLast) {
  StartApp();
  Sharer()->ShareScore();
  Sharer()->ShareGame();
  // The report does not say which share it belongs to, so it is credited to the invitation, the
  // later of the two.
  ASSERT_TRUE(PickLastChooser());
  Frame();
  EXPECT_EQ(analytics->Count(CEvent::ShareGame), 1);
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 0);
}

TEST_F(SharerTest, TwoReportsForOneShareAreTwoEvents) {
  StartApp();
  Sharer()->ShareScore();
  // Both reports are queued before the frame and delivered in it. They are not merged into one, so
  // the event count is 2.
  ASSERT_TRUE(PickLastChooser());
  ASSERT_TRUE(PickLastChooser());
  Frame();
  EXPECT_EQ(analytics->Count(CEvent::ShareScore), 2);
}

TEST_F(SharerTest, ANewShareClearsTheLastSuccess) {
  StartApp();
  Sharer()->ShareGame();
  ASSERT_TRUE(PickLastChooser());
  Frame();
  ASSERT_TRUE(Sharer()->IsSharedSuccessfully());
  // Starting a share clears the flag at once, with no frame in between. Otherwise a caller could
  // take the success of the invitation for that of the score.
  Sharer()->ShareScore();
  EXPECT_FALSE(Sharer()->IsSharedSuccessfully());
}

TEST_F(SharerTest, TheScoreTextGoesToTheClipboardAndTheChooser) {
  StartApp();
  for (int score : {0, 37}) {
    SCOPED_TRACE(score);
    Score(score);
    Sharer()->ShareScore();
    ASSERT_FALSE(choosers.empty());
    const std::string body = choosers.back().text;
    // The exclamation mark closes the number, so for 37 a text with "scored 370!" would not match.
    EXPECT_NE(body.find("scored " + std::to_string(score) + "!"), std::string::npos) << body;
    // A leftover {0} would mean that the score was not put into the text.
    EXPECT_EQ(body.find("{0}"), std::string::npos);
    EXPECT_EQ(engine::Application::GetClipboardText(), body);
    EXPECT_EQ(choosers.back().title, Strings::Get(Strings::ChooserTitle));
  }
}

TEST_F(SharerTest, TheGameInvitationIsPlainTextAndLeavesTheClipboard) {
  StartApp();
  // The picture exists, yet the invitation must go out without it.
  WriteScreenshot();
  // A marker in the clipboard reveals any write by ShareGame, which unlike ShareScore must leave
  // it alone.
  engine::Application::SetClipboardText("before");
  Sharer()->ShareGame();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0].text, Strings::Get(Strings::ShareGame));
  EXPECT_EQ(choosers[0].mimeType, "text/plain");
  EXPECT_FALSE(choosers[0].filePath);
  EXPECT_EQ(engine::Application::GetClipboardText(), "before");
}

TEST_F(SharerTest, TheScreenshotIsAttachedWhenItExistsWhateverItsAge) {
  StartApp();
  Sharer()->ShareScore();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0].mimeType, "text/plain");
  EXPECT_FALSE(choosers[0].filePath);

  WriteScreenshot();  // left from an earlier game
  RestartApp();
  Module::GetSharer()->ShareScore();
  // The list of choosers outlives the restart, so the second share is found at index 1.
  ASSERT_EQ(choosers.size(), 2u);
  EXPECT_EQ(choosers[1].mimeType, "image/*");
  ASSERT_TRUE(choosers[1].filePath);
  EXPECT_EQ(std::filesystem::path(*choosers[1].filePath).filename(), "share_screenshot.jpg");
}

// The game over's screenshot is written after its frame. A share that comes before it is done
// (the platform says it still is not after the wait) sends the text alone, never the picture
// of an earlier game standing at that path.
TEST_F(SharerTest, AScreenshotStillBeingWrittenIsLeftOutOfTheShare) {
  // Answers that the screenshots are not finished, however long the caller is willing to wait.
  struct Writing : engine::MemoryPlatform {
    bool WaitForScreenshots(double) override { return false; }
  };
  StartApp();
  WriteScreenshot();  // an earlier game's
  // The file is already on disk at this point, so only the answer of this platform can keep it out
  // of the share.
  engine::Application::SetPlatform(std::make_shared<Writing>());
  Sharer()->ShareScore();
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_EQ(choosers[0].mimeType, "text/plain");
  EXPECT_FALSE(choosers[0].filePath);
}

// Older versions kept the screenshot at the top of the data folder. That one file goes at the
// start of a run; whatever else stands there, or bears its name in another form, stays.
TEST_F(SharerTest, TheOldScreenshotAtTheTopOfTheDataFolderGoesAndNothingElse) {
  namespace fs = std::filesystem;
  const fs::path data = engine::Application::PersistentDataPath();
  const fs::path old = data / "share_screenshot.jpg";
  // The target of the link case. It must survive, because removing through the link would delete a
  // file from somewhere else.
  const fs::path elsewhere = dir.File("outside.jpg");
  struct Case {
    const char* name;
    std::function<void()> place;  // what stands at the old name
    // Whether the thing placed at the old name should be gone after the clean-up.
    bool removed;
  };
  const Case cases[] = {
      {"the old screenshot", [&] { std::ofstream(old) << "old jpeg"; }, true},
      {"nothing", [] {}, false},
      {"a folder of that name",
       [&] {
         fs::create_directory(old);
         std::ofstream(old / "keep.txt") << "keep";
       },
       false},
      {"a link of that name", [&] { fs::create_symlink(elsewhere, old); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(elsewhere) << "not ours";
    WriteScreenshot();  // the current one, in the shared folder
    // Near misses of the old name: a longer one, another extension and another letter case. The
    // last is a separate file only where the file system tells cases apart.
    for (const char* neighbour : {"share_screenshot.jpg.part", "share_screenshot.png", "Share_Screenshot.jpg"})
      std::ofstream(data / neighbour) << "keep";
    c.place();
    // symlink_status looks at the link itself and not at its target, so a link counts as standing
    // there in its own right.
    const bool wasThere = fs::exists(fs::symlink_status(old));

    Modules::Internal::Sharer::RemoveOldScreenshot();
    Modules::Internal::Sharer::RemoveOldScreenshot();  // the next start finds nothing to do

    // The name must be free if the case wants it removed or if nothing stood there. For the folder
    // and the link both are false, so they must still be in place.
    EXPECT_EQ(!fs::exists(fs::symlink_status(old)), c.removed || !wasThere);
    EXPECT_TRUE(fs::is_regular_file(Screenshot()));
    EXPECT_TRUE(fs::is_regular_file(elsewhere));
    for (const char* neighbour : {"share_screenshot.jpg.part", "share_screenshot.png", "Share_Screenshot.jpg"})
      EXPECT_TRUE(fs::is_regular_file(data / neighbour)) << neighbour;
    if (fs::is_directory(old)) {
      EXPECT_TRUE(fs::is_regular_file(old / "keep.txt"));
    }
    // Clears the name for the next case. For a link this removes the link and leaves its target.
    fs::remove_all(old);
  }
  // Finding nothing, or leaving a folder or a link alone, is normal and must not log a warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(SharerTest, TheReceiversMessageReachesTheSharerThroughTheRegistry) {
  StartApp();
  Frame();
  // The receiver's message, as the Android side sends it.
  engine::Messages::Post(Module::ObjectName, "OnShareAppChosen");
  // No share was started in this test, so the success below can come only from the posted message.
  Frame();
  EXPECT_TRUE(Module::GetSharer()->IsSharedSuccessfully());
}

}  // namespace
}  // namespace ads_tests
