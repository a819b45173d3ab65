#include "kits/user_report/LogRing.hpp"

#include <chrono>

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
  // The sink runs under the log's own lock: it must not log.
  _sinkId = engine::Log::AddSink([this](engine::LogLevel level, const std::string& message) {
    auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    Add({ToEventLevel(level), static_cast<std::int64_t>(unixMs), message});
  });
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

void LogRing::Add(LogEvent event) {
  std::lock_guard lock(_mutex);
  if (event.level == EventLevel::Error) ++_errors;
  if (_capacity == 0) return;
  if (_events.size() == _capacity) _events.pop_front();
  _events.push_back(std::move(event));
}

}  // namespace kits::user_report
