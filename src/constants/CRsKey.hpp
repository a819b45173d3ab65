#pragma once
#include <string>

namespace Constants {

// Keys of the remotely tuned settings.
struct CRsKey {
  static inline const std::string AdShowGameOvers = "ad_show_game_overs";
  static inline const std::string LaunchesToShowRateGame = "launches_rate_game";
  static inline const std::string ScoreToShowRateGame = "score_rate_game";
  static inline const std::string ShareGameProposal = "share_game_remove_ads";
};

}  // namespace Constants
