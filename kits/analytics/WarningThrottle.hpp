#pragma once
#include <chrono>
#include <string>

#include "engine/core/LogThrottle.hpp"

namespace kits::analytics {

// The engine's log throttle at warning level: a server that is down for hours leaves a few log
// lines, not thousands.
class WarningThrottle {
 public:
  explicit WarningThrottle(std::chrono::milliseconds interval) : _throttle(engine::LogLevel::Warning, interval) {}

  // Logs the message as a warning unless one was logged less than an interval ago.
  void Warn(const std::string& message, std::chrono::steady_clock::time_point now) { _throttle.Write(message, now); }

 private:
  engine::LogThrottle _throttle;
};

}  // namespace kits::analytics
