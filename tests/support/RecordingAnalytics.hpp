/*
 * Stands in for an analytics client by keeping a copy of each event in one public list, in the
 * order sent. Nothing here clears the list, so Count covers the recorder's whole life.
 */
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kits/analytics/IAnalyticsClient.hpp"

namespace testing_support {

// Every event as sent, in order.
class RecordingAnalytics final : public kits::analytics::IAnalyticsClient {
 public:
  struct Event {
    std::string name;
    std::map<std::string, kits::analytics::EventParameter> parameters;
    // Compares name and parameters, so whole event lists can be compared with ==.
    bool operator==(const Event&) const = default;
  };

  std::vector<Event> events;

  void CustomEvent(const std::string& name,
                   const std::map<std::string, kits::analytics::EventParameter>& parameters) override {
    events.push_back({name, parameters});
  }
  // How many events of that name were sent.
  int Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
  }
};

}  // namespace testing_support
