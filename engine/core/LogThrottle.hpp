#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"

namespace engine {

// Lets through the first line and then at most one per interval, counting the ones held back,
// so that a failure repeated for hours (a server down, a full disk) leaves a few log lines, not
// thousands.
class LogThrottle {
 public:
  LogThrottle(LogLevel level, std::chrono::milliseconds interval);

  // Logs the message unless a line was logged less than an interval ago; true when it was.
  bool Write(const std::string& message, std::chrono::steady_clock::time_point now);
  bool Write(const std::string& message) { return Write(message, std::chrono::steady_clock::now()); }

 private:
  LogLevel _level;
  std::chrono::milliseconds _interval;
  std::optional<std::chrono::steady_clock::time_point> _last;
  int _suppressed = 0;
};

}  // namespace engine
