#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "kits/analytics/IAnalyticsClient.hpp"

namespace Tools {

// Once installed, the events handed to the analytics client since the app started (from any
// thread), for dumps and tests: the last Kept, oldest first, so that a long session stays small.
class AnalyticsRunLog {
 public:
  struct SentEvent {
    std::string name;
    std::map<std::string, kits::analytics::EventParameter> parameters;
  };
  static constexpr size_t Kept = 1000;

  // Notes every event on its way to the analytics client, for the rest of the process.
  static void Install();
  static bool IsInstalled();
  // `count` gets how many there were in all.
  static std::vector<SentEvent> SentThisRun(long long* count = nullptr);
};

}  // namespace Tools
