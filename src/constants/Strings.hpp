#pragma once
#include <array>
#include <string>
#include <vector>

namespace Constants {

// The two languages of the string table.
enum class Lang { English, Russian };

// Every text the game shows or shares, by id, in the current language (English or Russian).
// The language service tells the table its language (SetLanguage); until it does, and again
// after the app is torn down, the texts are English and the share texts end with no address.
class Strings {
 public:
  static constexpr int Count = 69;
  static inline const std::string HashTag = "#zobrinrungame";
  static inline const std::string EnGameName = "Zobrin Run";
  static inline const std::string RuGameName = "Зобрин";

  static constexpr int Play = 0;
  static constexpr int Credits = 1;
  static constexpr int Best = 2;
  static constexpr int Score = 3;
  static constexpr int Revive = 4;
  static constexpr int Share = 5;
  // Id 6 is not read anywhere.
  static constexpr int ShareGame = 7;
  static constexpr int ShareScore = 8;
  static constexpr int Evaluation1 = 9;
  static constexpr int Evaluation2 = 10;
  static constexpr int Evaluation3 = 11;
  static constexpr int Evaluation4 = 12;
  static constexpr int Evaluation5 = 13;
  static constexpr int EvaluationHighest = 14;
  static constexpr int NewBestScore = 15;
  static constexpr int TotalScore = 16;
  static constexpr int ScoreToUnlock = 17;
  static constexpr int Unlocked = 18;
  static constexpr int ChooserTitle = 19;
  static constexpr int ShareGameProposal = 20;
  static constexpr int ShareGameProposalDecline = 21;
  static constexpr int ShareGameProposalAccept = 22;
  static constexpr int ShareGameProposalCongrats = 23;
  static constexpr int Ok = 24;
  static constexpr int Close = 25;
  static constexpr int LeaveFeedback = 26;
  static constexpr int RateOnStore = 27;
  static constexpr int Save = 28;
  static constexpr int Feedback = 29;
  static constexpr int Rate = 30;
  static constexpr int LikeQuestion = 31;
  static constexpr int Submit = 32;
  static constexpr int Cancel = 33;
  static constexpr int ReportTitle = 34;
  static constexpr int ReportSubjectHint = 35;
  static constexpr int ReportDescriptionHint = 36;
  static constexpr int ReportError = 37;
  static constexpr int ReportSuccess = 38;
  static constexpr int CategorySuggestion = 39;
  static constexpr int CategoryBug = 40;
  static constexpr int EmailHint = 41;
  static constexpr int ScoreCopied = 42;
  // The daily challenge, replays.
  static constexpr int Daily = 43;
  static constexpr int DailyBestAndStreak = 44;  // {0} the day's best, {1} the streak
  static constexpr int DailyOfDate = 45;         // {0} the date
  static constexpr int BestToday = 46;
  static constexpr int Streak = 47;              // {0} the streak
  static constexpr int ShareDaily = 48;          // {0} the score, {1} the streak, {2} the date
  static constexpr int Watch = 49;
  static constexpr int ReplayTitle = 50;
  static constexpr int Skip = 51;
  // The pause, the first game's lesson, the store.
  static constexpr int Paused = 52;
  static constexpr int Resume = 53;
  static constexpr int FirstGameHint = 54;
  static constexpr int StoreTitle = 55;
  static constexpr int InUse = 56;
  // The daily boards.
  static constexpr int DailyRank = 57;  // {0} the player's rank, {1} the players of the day
  static constexpr int BoardTitle = 58;
  static constexpr int BoardButton = 59;  // the board's button before the rank is known
  static constexpr int BoardLoading = 60;
  static constexpr int BoardEmpty = 61;
  static constexpr int BoardUnavailable = 62;
  static constexpr int BoardNoName = 63;  // a player who gave no name
  static constexpr int NameTitle = 64;
  static constexpr int NameHint = 65;
  static constexpr int NameTooShort = 66;  // {0} the fewest characters
  static constexpr int NameTooLong = 67;   // {0} the most characters
  static constexpr int NameBadCharacter = 68;

  // The text of `stringId` (one of the constants above) in the current language. An id outside
  // the table throws std::out_of_range.
  static std::string Get(int stringId);
  // `text` with "{0}", "{1}", ... replaced by the values in order.
  static std::string Fill(std::string text, const std::vector<std::string>& values);
  // The table's language from now on, and the store page the share texts end with.
  static void SetLanguage(Lang language, const std::string& storeUrl);

 private:
  static void Build();

  static inline std::array<std::string, Count> _s;
  static inline bool _built = false;
  static inline Lang _language = Lang::English;
  static inline std::string _storeUrl;
  static inline bool _teardownRegistered = false;
};

}  // namespace Constants
