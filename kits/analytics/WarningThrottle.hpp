#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace kits::analytics {

// Lets through the first warning and then at most one per interval, counting the ones held back,
// so that a server that is down for hours leaves a few log lines, not thousands.
class WarningThrottle {
 public:
  explicit WarningThrottle(std::chrono::milliseconds interval);

  // Logs the message as a warning unless one was logged less than an interval ago.
  void Warn(const std::string& message, std::chrono::steady_clock::time_point now);

 private:
  std::chrono::milliseconds _interval;
  std::optional<std::chrono::steady_clock::time_point> _last;
  int _suppressed = 0;
};

}  // namespace kits::analytics
