/*
 * Logs a warning at most once per interval and adds the count of those held back to the next one
 * logged.
 */
#include "kits/analytics/WarningThrottle.hpp"

#include "engine/core/Log.hpp"

namespace kits::analytics {

WarningThrottle::WarningThrottle(std::chrono::milliseconds interval) : _interval(interval) {}

void WarningThrottle::Warn(const std::string& message, std::chrono::steady_clock::time_point now) {
  if (_last && now - *_last < _interval) {
    ++_suppressed;
    return;
  }
  std::string line = message;
  if (_suppressed > 0) line += " (" + std::to_string(_suppressed) + " similar warnings held back)";
  engine::Log::Warning(line);
  // Held-back calls leave _last alone, so a steady stream still gets through.
  _last = now;
  _suppressed = 0;
}

}  // namespace kits::analytics
