/*
 * Gathers the analytics names as constants, so that a misspelt one fails to compile instead of
 * being sent as a new name. The type has no state or methods of its own.
 */
#pragma once
#include <string>

namespace Constants {

// Analytics event names and parameter keys.
struct CEvent {
  static inline const std::string ShareGame = "share_game";
  static inline const std::string ShareScore = "share_score";
  // The share proposal has four outcomes to report: shown, declined, accepted and fulfilled. The
  // rate proposal below has the first three only.
  static inline const std::string ProposalShareGameShown = "proposal_share_game_show";
  static inline const std::string ProposalShareGameDeclined = "proposal_share_game_decline";
  static inline const std::string ProposalShareGameAccepted = "proposal_share_game_accept";
  static inline const std::string ProposalShareGameFulfilled = "proposal_share_game_fulfill";
  static inline const std::string ProposalRateGameShown = "proposal_rate_game_show";
  static inline const std::string ProposalRateGameDeclined = "proposal_rate_game_decline";
  static inline const std::string ProposalRateGameAccepted = "proposal_rate_game_accept";
  static inline const std::string InGameRated = "in_game_rate";
  // The same text as InGameRated, but a separate string: changing one leaves the other as it was,
  // and a search for the text finds both.
  static inline const std::string NameInGameRate = "in_game_rate";
  static inline const std::string AppStoreOpened = "app_store_open";
  static inline const std::string NameAppStoreName = "app_store_name";
  static inline const std::string ReportWriteIntended = "report_write_intend";
  static inline const std::string ReportCanceled = "report_cancel";
  static inline const std::string ReportSubmitted = "report_submit";
  static inline const std::string ScoreReached = "score_reached";
  static inline const std::string NameScoreReached = "score";
  static inline const std::string DailyStarted = "daily_start";
  static inline const std::string DailyEnded = "daily_end";
  static inline const std::string NameDailyStreak = "streak";
};

}  // namespace Constants
