#pragma once
#include <array>
#include <string>

namespace Constants {

// The two languages of the string table.
enum class Lang { English, Russian };

// Every text the game shows or shares, by id, in the current language (English or Russian).
// The language service tells the table its language (SetLanguage); until it does, and again
// after the app is torn down, the texts are English and the share texts end with no address.
class Strings {
 public:
  static constexpr int Count = 43;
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

  // The text of `stringId` (one of the constants above) in the current language. An id outside
  // the table throws std::out_of_range.
  static std::string Get(int stringId);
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
