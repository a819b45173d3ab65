#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "kits/user_report/UserReport.hpp"

namespace kits::user_report {

// The last lines of the game's log (level, time, text), those written before it was made
// included, taken from the engine's log through a sink while this object lives. Thread-safe:
// any thread may log.
class LogRing {
 public:
  explicit LogRing(std::size_t capacity);
  ~LogRing();
  LogRing(const LogRing&) = delete;
  LogRing& operator=(const LogRing&) = delete;

  // Keeps the newest lines that fit.
  void SetCapacity(std::size_t capacity);
  void Clear();
  // Oldest first.
  std::vector<LogEvent> Snapshot() const;
  // Error lines logged since this object was made (also those no longer kept).
  std::size_t ErrorCount() const;

 private:
  void Add(LogEvent event, bool countsAsSeen);

  mutable std::mutex _mutex;
  std::deque<LogEvent> _events;
  std::size_t _capacity;
  std::size_t _errors = 0;
  int _sinkId = 0;
};

}  // namespace kits::user_report
