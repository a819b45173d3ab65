/*
 * Limits a repeated message to one line per interval and adds the number held back to the next
 * line let through.
 */
#include "engine/core/LogThrottle.hpp"

namespace engine {

LogThrottle::LogThrottle(LogLevel level, std::chrono::milliseconds interval) : _level(level), _interval(interval) {}

bool LogThrottle::Write(const std::string& message, std::chrono::steady_clock::time_point now) {
  // With an interval of 1000 ms, calls at 0, 400, 900 and 1000 ms log the first and the last,
  // which reports 2 held back. Held-back calls do not extend the wait.
  if (_last && now - *_last < _interval) {
    ++_suppressed;
    return false;
  }
  std::string line = message;
  if (_suppressed > 0) {
    line += " (" + std::to_string(_suppressed) + " similar " + (_level == LogLevel::Error ? "errors" : "warnings") +
            " held back)";
  }
  Log::Write(_level, line);
  _last = now;
  _suppressed = 0;
  return true;
}

}  // namespace engine
