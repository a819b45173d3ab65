/*
 * Checks which language the game starts in, how a switch moves from one language to the next, and
 * what the text table returns in each. Tests that need a given language write its code under
 * "LANG" in PlayerPrefs before they start or restart the app, because the language service takes
 * it from there at start. The service then tells the text table its language, and Strings::Get
 * answers from that table for the whole process. Shutting the engine down puts the table back to
 * English. Two long lists, the start cases and the expected texts, hold most of the data, and the
 * test bodies walk through them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/src/modules/ServicesTest.hpp"

namespace services_tests {
namespace {

using Constants::Strings;
using engine::PlayerPrefs;
using Modules::Lang;
using Modules::Module;

// --- Language -------------------------------------------------------------------------------

struct StartCase {
  // Becomes the suffix of the generated test name, so it has to be unique and made of letters,
  // digits or underscores, as googletest demands.
  const char* name;
  const char* systemLanguage;
  // nullopt leaves "LANG" unwritten, which is what a first start looks like.
  std::optional<std::string> stored;
  // Expected both from the service and in the store after the start. It can differ from the
  // language in use: a stored "DE" stays "DE" while the texts are English.
  std::string currentName;
  Lang current;
  std::string play;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase. It makes a failure show the case name instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class LanguageStartTest : public ServicesTest, public testing::WithParamInterface<StartCase> {};

TEST_P(LanguageStartTest, LanguageComesFromTheStoreOrOnceFromTheSystem) {
  const StartCase& c = GetParam();
  // Both the system language and the stored code have to be in place before StartApp, since the
  // choice is made during the start.
  backend->GetPlatform().SetSystemLanguageCode(c.systemLanguage);
  if (c.stored) PlayerPrefs::SetString("LANG", *c.stored);
  StartApp();
  EXPECT_EQ(Module::GetLanguage()->GetCurrentName(), c.currentName);
  EXPECT_EQ(Module::GetLanguage()->GetCurrent(), c.current);
  // A first start also writes its choice down. With nothing stored and "ru-RU" as the system
  // language, the store holds "RU" afterwards, so later starts go by the store and no longer by
  // the system.
  EXPECT_EQ(PlayerPrefs::GetString("LANG"), c.currentName);
  EXPECT_EQ(Strings::Get(Strings::Play), c.play);
}

// The first three cases have an empty store: the region after "ru" or "en" is ignored, and a
// system language that is neither gives English. In the last three the store wins over a system
// language that would have chosen otherwise, or, for "DE", over one that would have given Russian.
INSTANTIATE_TEST_SUITE_P(
    Starts, LanguageStartTest,
    testing::Values(StartCase{"FirstStartRussianSystem", "ru-RU", std::nullopt, "RU", Lang::Russian, "Играть"},
                    StartCase{"FirstStartEnglishSystem", "en-GB", std::nullopt, "EN", Lang::English, "Play"},
                    StartCase{"FirstStartOtherSystem", "de", std::nullopt, "EN", Lang::English, "Play"},
                    StartCase{"StoredEnglishOnRussianSystem", "ru", "EN", "EN", Lang::English, "Play"},
                    StartCase{"StoredRussianOnEnglishSystem", "en", "RU", "RU", Lang::Russian, "Играть"},
                    StartCase{"StoredUnknownCode", "ru", "DE", "DE", Lang::English, "Play"}),
    [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

using LanguageTest = ServicesTest;

// Runs two switches from each stored code. "EN" and "RU" simply alternate, but "DE" goes to "EN"
// first although its texts are already English, so the first switch from there changes the code
// and not the words.
TEST_F(LanguageTest, SetNextAlternatesStoresEachSwitchAndRebuildsTheTexts) {
  struct Case {
    std::string stored;
    std::vector<std::string> afterEachSwitch;
  };
  for (const Case& c : {Case{"EN", {"RU", "EN"}}, Case{"RU", {"EN", "RU"}}, Case{"DE", {"EN", "RU"}}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetString("LANG", c.stored);
    // Each pass needs a new start, because the service of the pass before still holds the language
    // it ended on.
    RestartApp();
    Modules::ILanguage* language = Module::GetLanguage();
    const std::string credits = Strings::Get(Strings::Credits);
    // Maps a code to the expected text. Any code but "RU" gives the English one, which also covers
    // "DE".
    auto play = [](const std::string& code) { return code == "RU" ? "Играть" : "Play"; };
    // Holds the code that was in force before the coming switch. It starts as the stored code and
    // moves on at the end of each step.
    std::string previous = c.stored;
    for (const std::string& expected : c.afterEachSwitch) {
      const std::string before = Strings::Get(Strings::Play);
      language->SetNext();
      EXPECT_EQ(language->GetCurrentName(), expected);
      EXPECT_EQ(PlayerPrefs::GetString("LANG"), expected);
      EXPECT_EQ(Strings::Get(Strings::Play), play(expected));
      EXPECT_EQ(before, play(previous));  // a text fetched earlier keeps its language
      EXPECT_EQ(Strings::Get(Strings::Credits), credits);
      previous = expected;
    }
  }
}

// The switch takes English to Russian and stores "RU". The system language is then set to "en", so
// Russian after the restart can only have come from the store.
TEST_F(LanguageTest, RestartReadsTheStoredLanguageAndRebuildsTheTable) {
  StartApp();
  EXPECT_EQ(Strings::Get(Strings::Best), "Best");
  Module::GetLanguage()->SetNext();
  backend->GetPlatform().SetSystemLanguageCode("en");
  RestartApp();
  EXPECT_EQ(Module::GetLanguage()->GetCurrentName(), "RU");
  EXPECT_EQ(Strings::Get(Strings::Best), "Лучший");
}

// --- Strings --------------------------------------------------------------------------------

struct Row {
  // The literal number, kept apart from the named constant below. Comparing the two catches a
  // constant that was renumbered, which a lookup by constant alone would miss.
  int id;
  int constant;
  const char* en;
  const char* ru;
};

// Every id but the credits (1), the unused 6 and the two share texts (7, 8), which end with
// the store page address.
const Row Rows[] = {
    {0, Strings::Play, "Play",
     "Играть"},
    {2, Strings::Best, "Best",
     "Лучший"},
    {3, Strings::Score, "Score",
     "Результат"},
    {4, Strings::Revive, "REVIVE?",
     "ПРОДОЛЖИТЬ?"},
    {5, Strings::Share, "Share",
     "Поделиться"},
    {9, Strings::Evaluation1, "Not bad",
     "Неплохо"},
    {10, Strings::Evaluation2, "Good",
     "Хорошо"},
    {11, Strings::Evaluation3, "Great!",
     "Прекрасно!"},
    {12, Strings::Evaluation4, "Excellent!",
     "Отлично!"},
    {13, Strings::Evaluation5, "Amazing!!",
     "Великолепно!!"},
    {14, Strings::EvaluationHighest, "Wonderful!!!",
     "Поразительно!!!"},
    {15, Strings::NewBestScore, "New High Score!!!",
     "Новый рекорд!!!"},
    {16, Strings::TotalScore, "Total Score: {0}",
     "Всего очков: {0}"},
    {17, Strings::ScoreToUnlock, "To Unlock: {0}",
     "Чтобы открыть: {0}"},
    {18, Strings::Unlocked, "Unlocked",
     "Открыто"},
    {19, Strings::ChooserTitle, "Share with:",
     "Поделиться:"},
    {20, Strings::ShareGameProposal, "Share the game with your friends and remove ads!",
     "Поделись игрой с друзьями и убери рекламу!"},
    {21, Strings::ShareGameProposalDecline, "No, thanks",
     "Нет, спасибо"},
    {22, Strings::ShareGameProposalAccept, "Yes, I'm in!",
     "Да, конечно!"},
    {23, Strings::ShareGameProposalCongrats, "You removed the ads, congratulations!!!",
     "Реклама убрана, поздравляем!!!"},
    {24, Strings::Ok, "Ok",
     "Oк"},
    {25, Strings::Close, "Close",
     "Закрыть"},
    {26, Strings::LeaveFeedback, "Thanks! Your support makes our game better. If you have any questions or suggestions, leave a feedback",
     "Спасибо! Ваша поддержка делает нашу игру лучше. Если у Вас есть какие-либо вопросы или предложения, напишите нам"},
    {27, Strings::RateOnStore, "Thanks! Your support makes our game better. Would you mind to rate us on Google Play?",
     "Спасибо! Ваша поддержка делает нашу игру лучше. Оцените нас в Google Play, это очень важно для нас"},
    {28, Strings::Save, "Save",
     "Сохранить"},
    {29, Strings::Feedback, "Leave feedback",
     "Написать"},
    {30, Strings::Rate, "Rate",
     "Оценить"},
    {31, Strings::LikeQuestion, "Do you like our game?",
     "Вам нравится наша игра?"},
    {32, Strings::Submit, "Submit",
     "Отправить"},
    {33, Strings::Cancel, "Cancel",
     "Отмена"},
    {34, Strings::ReportTitle, "Report",
     "Отзыв"},
    {35, Strings::ReportSubjectHint, "Subject (required)",
     "Тема (обязательно)"},
    {36, Strings::ReportDescriptionHint, "Description (required)",
     "Описание (обязательно)"},
    {37, Strings::ReportError, "Error occurred while submitting. Try again later",
     "Произошла ошибка. Попробуйте еще раз позднее"},
    {38, Strings::ReportSuccess, "Report submitted. We will investigate it. Thanks)",
     "Отзыв отправлен. Мы рассмотрим его в ближайшее время. Спасибо)"},
    {39, Strings::CategorySuggestion, "Suggestion",
     "Предложение"},
    {40, Strings::CategoryBug, "Bug",
     "Проблема"},
    {41, Strings::EmailHint, "E-mail (optional)",
     "E-mail (необязательно)"},
    {42, Strings::ScoreCopied, "Your score is copied to clipboard!",
     "Результат скопирован в буфер обмена!"},
    {52, Strings::Paused, "Paused",
     "Пауза"},
    {53, Strings::Resume, "Resume",
     "Продолжить"},
    {54, Strings::FirstGameHint, "Tap left or right. Don't let the water reach you!",
     "Жми слева или справа. Не дай воде догнать тебя!"},
    {55, Strings::StoreTitle, "Themes",
     "Темы"},
    {56, Strings::InUse, "In use",
     "Выбрана"},
};

class StringsTest : public ServicesTest {
 protected:
  // Writing the code first makes the start independent of the system language, because a stored
  // code wins over it. Calling it after StartApp would leave the running service as it was.
  void StartIn(const std::string& lang) {
    PlayerPrefs::SetString("LANG", lang);
    StartApp();
  }
};

TEST_F(StringsTest, EveryTextInEnglish) {
  StartIn("EN");
  for (const Row& row : Rows) {
    // Needs checking in one language only, as the constants don't depend on it.
    EXPECT_EQ(row.constant, row.id);
    EXPECT_EQ(Strings::Get(row.id), row.en) << "id " << row.id;
  }
  // Id 6 is a valid slot in the table, so Get must answer it with some text instead of throwing.
  EXPECT_FALSE(Strings::Get(6).empty());
}

TEST_F(StringsTest, EveryTextInRussian) {
  StartIn("RU");
  for (const Row& row : Rows) EXPECT_EQ(Strings::Get(row.id), row.ru) << "id " << row.id;
  EXPECT_FALSE(Strings::Get(6).empty());
  // The bytes are spelled out because the letters look alike on screen. A Cyrillic O would take
  // two bytes as well and make the string four bytes long instead of three.
  EXPECT_EQ(Strings::Get(Strings::Ok), "O\xD0\xBA");  // Latin O, Cyrillic ka
}

TEST_F(StringsTest, ShareTextsEndWithABlankAndTheStorePageOfTheSettings) {
  Settings::DeploymentSettings settings;
  settings.storeUrl = "https://store.example/zobrin";
  // The override has to come before the start, so that the service hands this address to the table
  // together with the language.
  overrides.UseSettings(settings);
  StartIn("EN");
  EXPECT_EQ(Strings::Get(Strings::ShareGame),
            "I'm playing `Zobrin Run`. Let's save it! #zobrinrungame https://store.example/zobrin");
  // Get returns the pattern as it is, with {0} still in it. Putting values in is the separate job
  // of Fill.
  EXPECT_EQ(Strings::Get(Strings::ShareScore),
            "I'm playing `Zobrin Run` and scored {0}! Can you do better? #zobrinrungame https://store.example/zobrin");
  Module::GetLanguage()->SetNext();
  EXPECT_EQ(Strings::Get(Strings::ShareGame),
            "Я играю в `Зобрин - Побег`. Присоединяйся! #zobrinrungame https://store.example/zobrin");
  EXPECT_EQ(Strings::Get(Strings::ShareScore),
            "Играю в `Зобрин - Побег` и мой результат - {0}! Сможешь лучше? #zobrinrungame "
            "https://store.example/zobrin");
  // Arguments are matched by index and not by their order in the text: the date is passed third
  // but appears first, ahead of the score "57" and the streak "3".
  EXPECT_EQ(Strings::Fill(Strings::Get(Strings::ShareDaily), {"57", "3", "2027-01-02"}),
            "Зобрин - Побег, задание дня 2027-01-02: 57, серия 3 #zobrinrungame https://store.example/zobrin");
  EXPECT_EQ(Strings::Fill(Strings::Get(Strings::DailyRank), {"3", "57"}), "Место 3 из 57");
  Module::GetLanguage()->SetNext();
  EXPECT_EQ(Strings::Fill(Strings::Get(Strings::ShareDaily), {"57", "3", "2027-01-02"}),
            "Zobrin Run daily 2027-01-02: 57, streak 3 #zobrinrungame https://store.example/zobrin");
  EXPECT_EQ(Strings::Fill(Strings::Get(Strings::DailyRank), {"3", "57"}), "#3 of 57");
  // Pins the size of the table, so adding or removing a text means changing this number too. The
  // two share ids are pinned here because Rows leaves them out.
  EXPECT_EQ(Strings::Count, 69);
  EXPECT_EQ(Strings::ShareGame, 7);
  EXPECT_EQ(Strings::ShareScore, 8);
}

// The table speaks the language its service last told it, and only for the app it was told in:
// before any service and after a restart it is English again, with no store page to end on.
TEST_F(StringsTest, TheTableIsEnglishUntilTheServiceSpeaksAndAgainAfterARestart) {
  // With no store page the text ends at the hashtag, without a trailing blank.
  const std::string bareShare = "I'm playing `Zobrin Run`. Let's save it! #zobrinrungame";
  EXPECT_EQ(Strings::Get(Strings::Play), "Play");
  EXPECT_EQ(Strings::Get(Strings::ShareGame), bareShare);
  // Tells the table directly, with no app running, so the reset below can only be due to the
  // engine's shutdown.
  Strings::SetLanguage(Lang::Russian, "https://store.example/zobrin");
  EXPECT_EQ(Strings::Get(Strings::Play), "Играть");
  EXPECT_EQ(Strings::Get(Strings::ShareGame),
            "Я играю в `Зобрин - Побег`. Присоединяйся! #zobrinrungame https://store.example/zobrin");
  engine::Engine::Shutdown();
  EXPECT_EQ(Strings::Get(Strings::Play), "Play");
  EXPECT_EQ(Strings::Get(Strings::ShareGame), bareShare);
}

// Splits at newlines. A newline at the very end adds no empty line, so "a\nb\n" gives two entries,
// and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(StringsTest, CreditsAreTheSameInBothLanguagesAndMatchTheAssetCredits) {
  StartIn("RU");
  const std::string russian = Strings::Get(Strings::Credits);
  Module::GetLanguage()->SetNext();
  const std::string english = Strings::Get(Strings::Credits);
  EXPECT_EQ(russian, english);

  const std::vector<std::string> lines = Lines(english);
  // Has to be an ASSERT, because the lines are indexed below: one heading and six credits.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Credits:");
  const char* assets[] = {"Icons in the game", "Music", "Jump sound", "Click sound", "Game over sound", "Font"};
  for (std::size_t i = 0; i < 6; ++i) {
    // rfind with position 0 looks only at the start of the line, so a result of 0 means the line
    // begins with this prefix. The index is shifted by one to pass over the heading.
    EXPECT_EQ(lines[i + 1].rfind(std::string(assets[i]) + " - ", 0), 0u) << lines[i + 1];
    EXPECT_NE(lines[i + 1].find(" from "), std::string::npos) << lines[i + 1];
  }

  std::ifstream file(std::string(ZOBRIN_SOURCE_DIR) + "/assets/CREDITS.md");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> credited;
  for (const std::string& line : Lines(text.str())) {
    // A line of the asset file counts as a credit when it has both separators. Prose added there
    // with both would be taken for a credit and break the comparison.
    if (line.find(" - ") != std::string::npos && line.find(" from ") != std::string::npos) credited.push_back(line);
  }
  // Compares wording and order, so the asset file and the in-game text have to be edited together.
  EXPECT_EQ(credited, std::vector<std::string>(lines.begin() + 1, lines.end()));
}

// A stored "RU" has no effect by itself: the table stays English until the app starts and the
// service speaks. The last two checks take the nearest ids outside the range, as Count is one past
// the end.
TEST_F(StringsTest, UnknownIdThrowsAndTextsBeforeTheRegistryAreEnglishUntilItExists) {
  PlayerPrefs::SetString("LANG", "RU");
  EXPECT_EQ(Strings::Get(Strings::Play), "Play");
  StartApp();
  EXPECT_EQ(Strings::Get(Strings::Play), "Играть");
  EXPECT_THROW(Strings::Get(Strings::Count), std::out_of_range);
  EXPECT_THROW(Strings::Get(-1), std::out_of_range);
}

}  // namespace
}  // namespace services_tests
