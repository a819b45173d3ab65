#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/GameProcess.hpp"
#include "tests/support/Process.hpp"

namespace {

using sdl_tests::ProcessResult;

// The menu of the real game, offscreen at a small size, driven by scripts; every check is an
// `expect` on the state dump, so a failing one names its line.
class MenuFlowTest : public testing_support::GameProcessTest {
 protected:
  MenuFlowTest() : GameProcessTest({"--seed", "3"}) {}
};

// The back key: the store closes with a click; the settings panel closes its credits, then
// itself, and the app keeps running; nothing happens while the feedback panel is open, even
// over the settings panel; at home the music pauses and the app quits.
TEST_F(MenuFlowTest, BackKeyClosesOnePanelAtATimeAndQuitsOnlyAtHome) {
  ProcessResult r = Run(R"menu(
frames 2
press StoreButton
expect objects.StorePanel.active true
expect objects.MenuClick.audio.0.plays 1
key back
expect objects.StorePanel.active false
expect objects.MenuClick.audio.0.plays 2
expect quit false
press SettingsButton
press CreditsButton
expect objects.CreditsPanel.active true
key back
expect objects.CreditsPanel.active false
expect objects.SettingsPanel.active true
key back
expect objects.SettingsPanel.active false
expect quit false
press SettingsButton
press CreditsButton
press SettingsBackButton
expect objects.CreditsPanel.active false
expect objects.SettingsPanel.active true
press ReportButton
expect objects.ReportPanel.active true
key back
expect objects.SettingsPanel.active false
expect objects.FeedbackPanel.active true
key back
expect objects.FeedbackPanel.active true
expect quit false
press CancelReportButton
expect objects.FeedbackPanel.active false
expect objects.MainTheme.audio.0.paused false
key back
expect quit true
expect objects.MainTheme.audio.0.paused true
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// Play and Share make no click; Rate, Store and Settings click before they act.
TEST_F(MenuFlowTest, OnlyRateStoreAndSettingsClick) {
  ProcessResult r = Run(R"menu(
frames 2
press ShareGameButton
press Cancel
expect objects.MenuClick.audio.0.plays 0
press RateButton
expect objects.MenuClick.audio.0.plays 1
press CloseRateButton
press SettingsButton
expect objects.MenuClick.audio.0.plays 2
press Play
expect objects.MenuClick.audio.0.plays 2
expect scene GameScene
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// No star: saving does nothing. Three stars: a request for a written report, and the second
// press opens the report view with empty fields (the e-mail typed before stays). Stars are
// frozen once saved; reopening shows the stars last chosen.
TEST_F(MenuFlowTest, ABadRatingLeadsToTheReportForm) {
  ProcessResult r = Run(R"menu(
frames 2
press RateButton
expect objects.RatePanel.active true
expect objects.StarLit1.active false
press SaveRateButton
expect objects.QuestionText.active true
expect objects.SaveText.text Save
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Dump()["prefs"].contains("NEVER_SHOW_RATE_GAME_PROPOSAL"));
  EXPECT_FALSE(Dump()["prefs"].contains("RATE"));
  r = Run(R"menu(
frames 2
press RateButton
press Star3
expect objects.StarLit3.active true
expect objects.StarLit4.active false
press SaveRateButton
expect prefs.RATE 3
expect prefs.NEVER_SHOW_RATE_GAME_PROPOSAL 1
expect objects.QuestionText.active false
expect objects.RequestText.active true
expect objects.SaveText.text "Leave feedback"
press Star5
expect objects.StarLit4.active false
press SaveRateButton
expect objects.RatePanel.active false
expect objects.ReportPanel.active true
expect objects.SubjectField.input.text ""
type EmailField ann@example.org
type SubjectField first
press CancelReportButton
expect objects.FeedbackPanel.active false
press RateButton
expect objects.StarLit3.active true
expect objects.StarLit4.active false
expect objects.SaveText.text Save
press Star1
press CloseRateButton
press SettingsButton
press ReportButton
expect objects.SubjectField.input.text ""
expect objects.SubjectFieldHint.active true
expect objects.EmailField.input.text ann@example.org
expect platform.lastOpenedUrl null
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
  // A new menu shows the saved rating, not the stars chosen last without saving.
  r = Run(R"menu(
frames 2
press RateButton
expect objects.StarLit3.active true
expect objects.StarLit4.active false
expect objects.EmailField.input.text ""
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// Four stars: a request for a store rating; the second press opens the store page and closes
// the panel; from then on the rate button opens the store page directly, also after a restart.
TEST_F(MenuFlowTest, AGoodRatingOpensTheStorePageForGood) {
  ProcessResult r = Run(R"menu(
frames 2
press RateButton
press Star4
press SaveRateButton
expect objects.SaveText.text Rate
expect platform.lastOpenedUrl null
press SaveRateButton
expect objects.FeedbackPanel.active false
expect platform.lastOpenedUrl https://play.google.com/store/apps/details?id=com.quorvel.zobrinrun
expect prefs.EVER_APP_STORE_OPENED 1
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run(R"menu(
frames 2
expect platform.lastOpenedUrl null
press RateButton
expect objects.FeedbackPanel.active false
expect platform.lastOpenedUrl https://play.google.com/store/apps/details?id=com.quorvel.zobrinrun
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// The store on a fresh install: the first theme is unlocked and the left arrow is off; the
// second needs 400 points, so its confirm button is locked and ignores presses; Back and the
// back key save nothing; the arrows come back as the opposite arrow is used.
TEST_F(MenuFlowTest, StoreArrowsStopAtTheEndsAndALockedThemeCannotBeChosen) {
  ProcessResult r = Run(R"menu(
frames 2
press StoreButton
expect objects.TotalScoreText.text "Total Score: 0"
expect objects.ScoreToUnlockText.text Unlocked
expect objects.LeftButton.button.enabled false
expect objects.RightButton.button.enabled true
expect objects.ConfirmButton.image button_confirm
expect objects.Cover.image cover_field
press RightButton
expect objects.Cover.image cover_desert
expect objects.ScoreToUnlockText.text "To Unlock: 400"
expect objects.LeftButton.button.enabled true
expect objects.RightButton.button.enabled false
expect objects.ConfirmButton.button.enabled false
expect objects.ConfirmButton.image button_confirm_locked
press StoreBackButton
expect objects.StorePanel.active false
press StoreButton
expect objects.Cover.image cover_desert
press LeftButton
expect objects.RightButton.button.enabled true
expect objects.LeftButton.button.enabled false
press RightButton
key back
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Dump()["prefs"].contains("CONTENT"));
  r = Run(R"menu(
frames 2
press StoreButton
expect objects.Cover.image cover_field
press ConfirmButton
frames 1
expect scene GameScene
expect prefs.CONTENT 0
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// One press of the language button re-texts every panel at once, also the store's labels and
// the feedback panel's captions, hints and categories; the chosen category stays chosen.
TEST_F(MenuFlowTest, LanguageSwitchRetextsEveryPanel) {
  ProcessResult r = Run(R"menu(
frames 2
press StoreButton
press RightButton
key back
press SettingsButton
press ReportButton
select CategoryDropdown 1
press CancelReportButton
expect objects.LangText.text EN
press LanguageButton
expect objects.LangText.text RU
expect prefs.LANG RU
expect objects.PlayText.text Играть
expect objects.BestScoreText.text "Лучший: 0"
expect objects.TotalScoreText.text "Всего очков: 0"
expect objects.ScoreToUnlockText.text "Чтобы открыть: 400"
expect objects.Menu/FeedbackPanel/ReportPanel/ReportPanelWindow/ReportTitleText.text Отзыв
expect objects.Menu/FeedbackPanel/ReportPanel/ReportPanelWindow/SubmitReportButton/SubmitText.text Отправить
expect objects.Menu/FeedbackPanel/ReportPanel/ReportPanelWindow/SubjectField/SubjectFieldHint.text "Тема (обязательно)"
expect objects.Menu/FeedbackPanel/RatePanel/RatePanelWindow/QuestionText.text "Вам нравится наша игра?"
press ReportButton
expect objects.CategoryDropdown.dropdown.options ["Предложение", "Проблема"]
expect objects.CategoryDropdown.dropdown.text Проблема
expect objects.CancelText.text Отмена
press CancelReportButton
press LanguageButton
expect objects.LangText.text EN
expect objects.PlayText.text Play
expect objects.TotalScoreText.text "Total Score: 0"
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// Submit needs a subject and a description (spaces count); the form then gives way to the
// result view, which shows the error text and its close button when the upload fails.
TEST_F(MenuFlowTest, ReportFormNeedsSubjectAndDescription) {
  ProcessResult r = Run(R"menu(
frames 2
press SettingsButton
press ReportButton
expect objects.CategoryDropdown.dropdown.text Suggestion
press CategoryDropdown
expect objects.CategoryDropdown.dropdown.expanded true
expect objects.CategoryDropdown.dropdown.options ["Suggestion", "Bug"]
# a tap on the second option (the list opens below the box) picks it and closes the list
touch 135 169
release
expect objects.CategoryDropdown.dropdown.expanded false
expect objects.CategoryDropdown.dropdown.text Bug
press SubjectField
expect objects.SubjectField.input.focused true
type SubjectField Привет
press SubmitReportButton
expect objects.ReportPanel.active true
type SubjectField ""
type DescriptionField "  "
press SubmitReportButton
expect objects.ReportPanel.active true
type SubjectField " "
press SubmitReportButton
expect objects.ReportPanel.active false
expect objects.ReportResultPanel.active true
# no report service is configured: the upload fails at once
frames 5
expect objects.CloseResultButton.active true
expect objects.ResultText.text "Error occurred while submitting. Try again later"
press CloseResultButton
expect objects.FeedbackPanel.active false
expect objects.SettingsPanel.active true
)menu");
  ASSERT_EQ(r.status, 0) << r.err;
}

// A one-line field keeps a long entry on one line (its end in view), never wraps it.
TEST_F(MenuFlowTest, ALongEmailStaysOnOneLine) {
  ProcessResult r = Run(R"menu(
frames 2
press SettingsButton
press ReportButton
type EmailField a.very.long.email.address.for.testing@example-domain.org
expect objects.EmailFieldText.drawn.lines ["a.very.long.email.address.for.testing@example-domain.org"]
)menu");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
