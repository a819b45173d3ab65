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
  // 1 once the first game ever has begun: the line that teaches the clock is not shown again.
  static inline const std::string FirstGameHintShown = "FIRST_GAME_HINT_SHOWN";
};

}  // namespace Constants
