#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kits/analytics/IAnalyticsClient.hpp"

namespace ads_tests {

// Keeps the names of the events sent, in order.
class RecordingAnalytics final : public kits::analytics::IAnalyticsClient {
 public:
  std::vector<std::string> names;

  void CustomEvent(const std::string& name, const std::map<std::string, kits::analytics::EventParameter>&) override {
    names.push_back(name);
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
};

}  // namespace ads_tests
