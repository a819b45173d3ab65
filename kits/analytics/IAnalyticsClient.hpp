#pragma once
#include <map>
#include <string>
#include <variant>

namespace kits::analytics {

using EventParameter = std::variant<int, std::string>;

// Named custom events with named parameters. Sending never blocks and never fails the caller.
class IAnalyticsClient {
 public:
  virtual ~IAnalyticsClient() = default;
  // An event without parameters passes an empty map.
  virtual void CustomEvent(const std::string& name,
                           const std::map<std::string, EventParameter>& parameters) = 0;
};

}  // namespace kits::analytics
