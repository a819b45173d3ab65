/*
 * Two feedback names and the integer bound for a bad rating.
 */
#pragma once
#include <string>

namespace Constants {

struct CFeedback {
  static constexpr int BadRateUpperBound = 3;
  static inline const std::string Rate = "Rate";
  static inline const std::string Report = "Report";
};

}  // namespace Constants
