/*
 * Names of the two proposals, with default launch and score thresholds for the rating one.
 */
#pragma once
#include <string>

namespace Constants {

struct CProposal {
  static inline const std::string ShareGame = "SHARE_GAME";
  static inline const std::string RateGame = "RATE_GAME";
  static constexpr int DefaultLaunchesToShowRateGame = 3;
  static constexpr int DefaultScoreToShowRateGame = 450;
};

}  // namespace Constants
