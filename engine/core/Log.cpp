/*
 * Sends each log line to stderr, to the registered sinks and to a bounded list of recent lines,
 * all under one mutex shared by the whole process. The stderr level, switch and repeat filter
 * affect stderr alone. LogCapture is built on top as a sink that copies lines into its own state,
 * guarded by a second mutex that is taken inside the log's.
 */
#include "engine/core/Log.hpp"

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/core/Utf8.hpp"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::LineSink> sinks;
  std::deque<LogLine> recent;
  int nextId = 1;
  LogLevel stderrLevel = LogLevel::Debug;
  bool stderrEnabled = true;
  bool stderrOnce = false;
  // Keys of level and message, so the same text as a warning and as an error counts as two lines.
  std::set<std::string> written;
};

// Past this many distinct lines, repeats are written again rather than remembered forever.
constexpr size_t kRememberedLines = 4096;

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging may happen during exit
  return *state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // The time is read before the lock is taken, so lines from different threads may be stored
  // slightly out of time order.
  LogLine line{
      level,
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count(),
      // A line may quote outside text; sinks write it as JSON (reports) or to a terminal.
      Utf8::Repaired(message)};
  std::lock_guard lock(s.mutex);
  if (s.stderrEnabled && static_cast<int>(level) >= static_cast<int>(s.stderrLevel)) {
    bool repeat = false;
    if (s.stderrOnce && level != LogLevel::Debug) {
      std::string key = std::string(LevelName(level)) + '|' + line.message;
      repeat = s.written.count(key) > 0;
      if (!repeat && s.written.size() < kRememberedLines) s.written.insert(std::move(key));
    }
    if (!repeat) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.message.c_str());
  }
  // Sinks run with the mutex held, and it is not recursive: a sink must not log, nor add or remove
  // sinks.
  for (auto& [id, sink] : s.sinks) sink(line);
  if (s.recent.size() == RecentLines) s.recent.pop_front();
  s.recent.push_back(std::move(line));
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, [sink = std::move(sink)](const LogLine& line) { sink(line.level, line.message); });
  return id;
}

int Log::AddSinkWithRecent(const LineSink& earlier, LineSink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (const LogLine& line : s.recent) earlier(line);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Log::SetStderrLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = level;
}

void Log::SetStderrEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

void Log::SetStderrOnce(bool once) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrOnce = once;
  // Forgets what was written, so after any call, even one that repeats the setting, each warning
  // or error can appear once more.
  s.written.clear();
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : _state(new State()) {
  // The sink captures the state pointer rather than this, and other threads may call it as soon as
  // AddSink registers it.
  State* state = _state;
  _sinkId = Log::AddSink([state](LogLevel level, const std::string& message) {
    std::lock_guard lock(state->mutex);
    state->entries.push_back({level, message});
  });
}

LogCapture::~LogCapture() {
  // Must come before the delete: RemoveSink waits for the log's mutex, so afterwards no sink call
  // is running or can start on this state.
  Log::RemoveSink(_sinkId);
  delete _state;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(_state->mutex);
  return _state->entries;
}

int LogCapture::Count(LogLevel level, std::string_view contains) const {
  std::lock_guard lock(_state->mutex);
  int n = 0;
  for (const auto& e : _state->entries) {
    // The default empty text is found in every message, so Count(level) counts all lines of that
    // level.
    if (e.level == level && e.message.find(contains) != std::string::npos) ++n;
  }
  return n;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(_state->mutex);
  for (const auto& e : _state->entries) {
    if (e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(_state->mutex);
  _state->entries.clear();
}

}  // namespace engine
