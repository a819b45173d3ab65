#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LogThrottle.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/prefs/PrefsValue.hpp"
#include "engine/prefs/StoreCheckpointer.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One SQLite connection to the store file, with its statements prepared once and reused.
// Open always gives a usable store: a damaged file is renamed aside for a fresh one that gets the
// rows still readable from it (anything but a regular file there, or at a journal's name, counts
// as damaged and is neither followed nor opened), a file that can be read but not written gives a store in memory
// holding its rows, and a folder that cannot be used gives an empty store in memory (each logged
// once).
class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.db";
  // Another process of the game may hold the write lock for a moment.
  static constexpr int kBusyTimeoutMs = 2000;

  // Returns null only when not even a store in memory can be opened (out of memory).
  static std::unique_ptr<PrefsStore> Open(const std::string& folder);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // The file in use; empty when values are kept in memory.
  const std::string& FilePath() const { return _filePath; }

  // Empty when the key is missing or its value cannot be read as the type asked for. A value
  // stored as another type, or out of the type's range, is converted where it can be (the text
  // "999" reads as 999, 12.7 as 13, a 64-bit int is clamped) and logged with one warning per key.
  std::optional<int> GetInt(const std::string& key);
  std::optional<float> GetFloat(const std::string& key);
  std::optional<std::string> GetString(const std::string& key);

  // Each write is its own committed transaction; failures are logged, at most one line a minute.
  void SetInt(const std::string& key, std::int64_t value);
  void SetFloat(const std::string& key, double value);
  void SetString(const std::string& key, const std::string& value);
  // Writes between Begin and the matching End are committed together at the outermost End,
  // with one flush to disk; reads see them at once. False (logged) when the transaction cannot
  // be started or committed; a failed commit rolls the writes back.
  bool Begin();
  bool End();
  // Copies the write-ahead log into the store file and empties it, each synced to disk, so that
  // the file alone holds every committed write. Not while a batch is open (it syncs at its end).
  bool Checkpoint();
  // On: once commits have been quiet for `quiet`, the log is copied into the file on a thread of
  // its own (see StoreCheckpointer). Off for a store in memory and where there are no threads
  // (the browser).
  void SetBackgroundCheckpoints(bool on, std::chrono::milliseconds quiet);
  bool Has(const std::string& key);
  void Delete(const std::string& key);
  std::vector<PlayerPrefs::Entry> All();

 private:
  using Kind = PrefsValue::Tag;
  enum StatementId { kGet, kSet, kHas, kDelete, kAll, kStatementCount };
  struct OpenFailure {
    bool damaged = false;  // the file itself is bad (not a database, corrupt, foreign schema)
    bool special = false;  // not even a regular file (a symlink, a FIFO): nothing to read from it
    std::string message;
  };

 public:
  // A row as stored, copied from a file that cannot be used as it is.
  struct Row {
    std::string key;
    int type = 0;
    PrefsValue value;
  };

  // Whatever is readable from the rows of a store file, opened read-only: none when the file
  // cannot be opened at all (error says why).
  static std::optional<std::vector<Row>> ReadRows(const std::string& path, std::string& error);

 private:
  explicit PrefsStore(std::string filePath);
  static std::unique_ptr<PrefsStore> TryOpen(const std::string& path, OpenFailure& failure);
  static bool SetAside(const std::string& path, std::string& asidePath, std::string& error);
  // Writes the rows in one transaction; the number written.
  std::size_t Import(const std::vector<Row>& rows);

  // The row of the key (its type tag and value); false when missing or unreadable.
  bool Find(const std::string& key, int& type, PrefsValue& value);
  void WarnOnce(const std::string& key, const std::string& message);
  bool BindForWrite(sqlite3_stmt* statement, const std::string& key, Kind kind);
  void Commit(sqlite3_stmt* statement, const std::string& key, const char* action);
  void LogFailure(const std::string& what, const std::string& subject, int rc);

  void Committed();

  int _batchDepth = 0;
  std::string _filePath;
  sqlite3* _db = nullptr;
  std::array<sqlite3_stmt*, kStatementCount> _statements{};
  // Keys whose bad value was already reported; a write clears the key.
  std::set<std::string> _warnedKeys;
  // A full disk fails every write of every game: one line a minute, with the count held back.
  LogThrottle _failures{LogLevel::Error, std::chrono::minutes(1)};
  std::unique_ptr<StoreCheckpointer> _checkpointer;
};

}  // namespace engine
