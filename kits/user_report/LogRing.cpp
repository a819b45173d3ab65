#include "kits/user_report/LogRing.hpp"

#include "engine/core/Log.hpp"

namespace kits::user_report {
namespace {

EventLevel ToEventLevel(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Debug: return EventLevel::Debug;
    case engine::LogLevel::Warning: return EventLevel::Warning;
    case engine::LogLevel::Error: return EventLevel::Error;
  }
  return EventLevel::Info;
}

}  // namespace

LogRing::LogRing(std::size_t capacity) : _capacity(capacity) {
  // Lines from before this ring (the start-up) are kept too: they often tell what went wrong.
  // They do not count as errors seen, which are the ones logged from now on. The sinks run
  // under the log's own lock: they must not log.
  auto event = [](const engine::LogLine& line) {
    return LogEvent{ToEventLevel(line.level), line.unixMs, line.message};
  };
  _sinkId = engine::Log::AddSinkWithRecent([this, event](const engine::LogLine& line) { Add(event(line), false); },
                                           [this, event](const engine::LogLine& line) { Add(event(line), true); });
}

LogRing::~LogRing() { engine::Log::RemoveSink(_sinkId); }

void LogRing::SetCapacity(std::size_t capacity) {
  std::lock_guard lock(_mutex);
  _capacity = capacity;
  while (_events.size() > _capacity) _events.pop_front();
}

void LogRing::Clear() {
  std::lock_guard lock(_mutex);
  _events.clear();
}

std::vector<LogEvent> LogRing::Snapshot() const {
  std::lock_guard lock(_mutex);
  return {_events.begin(), _events.end()};
}

std::size_t LogRing::ErrorCount() const {
  std::lock_guard lock(_mutex);
  return _errors;
}

void LogRing::Add(LogEvent event, bool countsAsSeen) {
  std::lock_guard lock(_mutex);
  if (countsAsSeen && event.level == EventLevel::Error) ++_errors;
  if (_capacity == 0) return;
  if (_events.size() == _capacity) _events.pop_front();
  _events.push_back(std::move(event));
}

}  // namespace kits::user_report
