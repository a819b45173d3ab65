#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One SQLite connection to the store file, with its statements prepared once and reused.
// Open always gives a usable store: a damaged file is renamed aside for a fresh one, and a folder
// that cannot be used gives a store in memory for the run (both logged).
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

  // Empty when the key is missing or holds another type.
  std::optional<std::int64_t> GetInt(const std::string& key);
  std::optional<double> GetFloat(const std::string& key);
  std::optional<std::string> GetString(const std::string& key);

  // Each write is its own committed transaction; a failure is logged.
  void SetInt(const std::string& key, std::int64_t value);
  void SetFloat(const std::string& key, double value);
  void SetString(const std::string& key, const std::string& value);
  // Writes between Begin and the matching End are committed together at the outermost End,
  // with one flush to disk; reads see them at once. False (logged) when the transaction cannot
  // be started or committed; a failed commit rolls the writes back.
  bool Begin();
  bool End();
  bool Has(const std::string& key);
  void Delete(const std::string& key);
  std::vector<PlayerPrefs::Entry> All();

 private:
  enum class Kind : int { Int = 0, Float = 1, String = 2 };
  enum StatementId { kGet, kSet, kHas, kDelete, kAll, kStatementCount };
  struct OpenFailure {
    bool damaged = false;  // the file itself is bad (not a database, corrupt, foreign schema)
    std::string message;
  };

  explicit PrefsStore(std::string filePath);
  static std::unique_ptr<PrefsStore> TryOpen(const std::string& path, OpenFailure& failure);
  static bool SetAside(const std::string& path, std::string& asidePath, std::string& error);

  bool Find(sqlite3_stmt* statement, const std::string& key, Kind kind);
  bool BindForWrite(sqlite3_stmt* statement, const std::string& key, Kind kind);
  void Commit(sqlite3_stmt* statement, const std::string& key, const char* action);
  void LogFailure(const std::string& what, const std::string& subject, int rc);

  int _batchDepth = 0;
  std::string _filePath;
  sqlite3* _db = nullptr;
  std::array<sqlite3_stmt*, kStatementCount> _statements{};
};

}  // namespace engine
