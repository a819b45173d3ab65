#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// A line as it was written, with its wall-clock time.
struct LogLine {
  LogLevel level;
  std::int64_t unixMs;
  std::string message;
};

// The engine's log: three levels, written to stderr and to any registered sinks.
// Thread-safe: worker threads of the kits may log directly.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Debug(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  using LineSink = std::function<void(const LogLine&)>;
  // Like AddSink, but `earlier` first gets the lines written before (oldest first, at most
  // RecentLines), so that a sink made late still sees the start-up. Both run under the log's
  // lock: no line is missed or seen twice.
  static int AddSinkWithRecent(const LineSink& earlier, LineSink sink);
  static constexpr std::size_t RecentLines = 256;
  static void RemoveSink(int id);

  // Lines below this level are not written to stderr (sinks still get them).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
  // When on, a warning or error already written to stderr is not written again (sinks still
  // get every line): a fault met every frame is one line, not a flood.
  static void SetStderrOnce(bool once);

  static const char* LevelName(LogLevel level);
};

// Collects every line logged while it lives; used by tests and the script runner.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Lines of the given level that contain the text.
  int Count(LogLevel level, std::string_view contains = {}) const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  struct State;
  State* _state;
  int _sinkId;
};

}  // namespace engine
