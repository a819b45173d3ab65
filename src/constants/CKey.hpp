#pragma once
#include <string>

namespace Constants {

// Keys of the persistent store.
struct CKey {
  static inline const std::string Launches = "LAUNCHES";
  static inline const std::string BestScore = "BEST_SCORE";
  static inline const std::string TotalScore = "ALL_SCORE";
  static inline const std::string Sounds = "SOUNDS";
  static inline const std::string Music = "MUSIC";
  static inline const std::string Lang = "LANG";
  static inline const std::string Content = "CONTENT";
  static inline const std::string NeverShowAds = "NEVER_SHOW_ADS";
  static inline const std::string NeverShowShareGameProposal = "NEVER_SHOW_SHARE_GAME_PROPOSAL";
  static inline const std::string NeverShowRateGameProposal = "NEVER_SHOW_RATE_GAME_PROPOSAL";
  static inline const std::string Rate = "RATE";
  static inline const std::string EverAppStoreOpened = "EVER_APP_STORE_OPENED";
  // The daily challenge: the day's best and its date, the streak and the last day played.
  static inline const std::string DailyBest = "DAILY_BEST";
  static inline const std::string DailyBestDate = "DAILY_BEST_DATE";
  static inline const std::string DailyStreak = "DAILY_STREAK";
  static inline const std::string DailyLastDay = "DAILY_LAST_DAY";
  // Vibration on taps and at death; on (1) unless switched off.
  static inline const std::string Haptics = "HAPTICS";
  // The name shown on the daily boards (a clean one, see kits::scores::PlayerName); absent or
  // empty: none, the board shows a neutral word.
  static inline const std::string PlayerName = "PLAYER_NAME";
  // 1 once the first game ever has begun: the line that teaches the clock is not shown again.
  static inline const std::string FirstGameHintShown = "FIRST_GAME_HINT_SHOWN";
};

}  // namespace Constants
