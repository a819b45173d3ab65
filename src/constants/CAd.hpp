/*
 * Compile-time ad defaults: a count of game overs, a test switch and the text of two placements.
 */
#pragma once
#include <string>

namespace Constants {

struct CAd {
  static constexpr int DefaultAdShowGameOvers = 6;
  static constexpr bool AdsTestMode = false;
  static inline const std::string VideoPlacement = "video";
  static inline const std::string RewardedPlacement = "rewardedVideo";
};

}  // namespace Constants
