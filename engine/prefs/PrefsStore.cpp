#include "engine/prefs/PrefsStore.hpp"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Indexed by PrefsStore::StatementId. Keys and values are always bound, never spliced into SQL.
constexpr const char* kStatementSql[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "SELECT key, type, value FROM prefs ORDER BY key",
};

// Resets a cached statement and drops its bindings (they point at the caller's strings).
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* _statement;
};

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  std::string code = sqlite3_errstr(rc);
  return text == code ? text : text + " (" + code + ")";
}

// Runs one statement to the end; the first column of each row goes to rows when given.
int Exec(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (rows) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file with no pages yet (just created).
bool IsEmpty(sqlite3* db) {
  std::vector<std::string> pages;
  return Exec(db, "PRAGMA page_count", &pages) == SQLITE_OK && !pages.empty() && pages[0] == "0";
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

std::string Quoted(const std::string& key) { return "'" + key + "'"; }

std::string FloatText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : _filePath(std::move(filePath)) {}

PrefsStore::~PrefsStore() {
  // Closed inside a batch (the app torn down): what was written is kept, not rolled back.
  if (_batchDepth > 0) {
    _batchDepth = 1;
    End();
  }
  for (sqlite3_stmt* statement : _statements) sqlite3_finalize(statement);
  sqlite3_close_v2(_db);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(folder, ec);
  if (ec) dir = folder;
  // Absolute, so that SQLite never reads the name as a "file:" URI.
  const std::string path = (dir / kFileName).string();

  OpenFailure failure;
  if (auto store = TryOpen(path, failure)) return store;
  if (failure.damaged) {
    std::string aside;
    std::string moveError;
    if (SetAside(path, aside, moveError)) {
      Log::Warning("The store file " + path + " is damaged (" + failure.message + "); moved it to " + aside +
                   " and started a fresh store");
      if (auto store = TryOpen(path, failure)) return store;
    } else {
      failure.message += "; it cannot be moved aside: " + moveError;
    }
  }
  Log::Error("Cannot use the store file " + path + " (" + failure.message +
             "); values are kept in memory for this run");
  OpenFailure memoryFailure;
  if (auto store = TryOpen(kMemoryPath, memoryFailure)) return store;
  Log::Error("Cannot open a store in memory: " + memoryFailure.message);
  return nullptr;
}

std::unique_ptr<PrefsStore> PrefsStore::TryOpen(const std::string& path, OpenFailure& failure) {
  const bool inMemory = path == kMemoryPath;
  std::unique_ptr<PrefsStore> store(new PrefsStore(inMemory ? std::string() : path));
  failure = {};
  auto fail = [&](bool damaged, std::string message) -> std::unique_ptr<PrefsStore> {
    failure.damaged = damaged;
    failure.message = std::move(message);
    // Leave a damaged file as it was found: no checkpoint into it on close.
    if (damaged && store->_db) sqlite3_db_config(store->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return nullptr;
  };

  int rc = sqlite3_open_v2(path.c_str(), &store->_db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(store->_db, rc));
  sqlite3* db = store->_db;
  // SQLite silently opens a write-protected file read-only; every Set would then fail.
  if (!inMemory && sqlite3_db_readonly(db, "main") == 1) return fail(false, "the file is read-only");
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // FULL: every commit is synced before it returns, so a set survives a power loss.
  rc = Exec(db, "PRAGMA synchronous=FULL");
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(db, rc));

  // Checked before anything is written, so that a damaged file is set aside as it was found.
  // The full check, not quick_check: on a store of a few dozen keys it adds tens of
  // microseconds to opening.
  std::vector<std::string> problems;
  rc = Exec(db, "PRAGMA integrity_check", &problems);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(db, rc));
  if (problems.size() != 1 || problems[0] != "ok") {
    return fail(true, "integrity check: " + (problems.empty() ? std::string("no result") : problems[0]));
  }
  // A new file goes to WAL before its table is made: making it is then one flushed WAL commit
  // instead of two flushed rollback-journal transactions (schema, then the switch). The switch
  // writes the file's first page without a journal: the file holds nothing a journal could
  // save. A failure here is met again, and handled, by the switch below.
  if (!inMemory && IsEmpty(db)) {
    Exec(db, "PRAGMA journal_mode=OFF");
    Exec(db, "PRAGMA journal_mode=WAL");
  }
  // A clash with an existing object of another shape means the file is not a store of ours;
  // neither step writes to such a file.
  rc = Exec(db, kSchema);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR, ErrorText(db, rc));
  for (int i = 0; i < kStatementCount; ++i) {
    rc = sqlite3_prepare_v3(db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &store->_statements[i], nullptr);
    if (rc != SQLITE_OK) return fail(IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR, ErrorText(db, rc));
  }

  if (!inMemory) {
    // While other processes open a new file at the same moment, the switch can fail at once with
    // "database is locked" (SQLite skips the busy handler where waiting could deadlock): retry
    // within the busy budget.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
      std::vector<std::string> mode;
      rc = Exec(db, "PRAGMA journal_mode=WAL", &mode);
      if (rc == SQLITE_OK && !mode.empty() && mode[0] == "wal") break;
      bool retry = rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
      if (!retry || std::chrono::steady_clock::now() >= deadline) {
        if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(db, rc));
        return fail(false, "cannot switch the journal to WAL (it stays " +
                               (mode.empty() ? std::string("unknown") : mode[0]) + ")");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  Log::Debug(inMemory ? std::string("Store opened in memory") : "Store opened: " + path);
  return store;
}

bool PrefsStore::SetAside(const std::string& path, std::string& asidePath, std::string& error) {
  namespace fs = std::filesystem;
  // The journal files go with the damaged file: left behind, they could be replayed into the fresh one.
  static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = fs::exists(candidate, ec);
    for (const char* suffix : kCompanions) taken = taken || fs::exists(candidate + suffix, ec);
    if (!taken) {
      asidePath = candidate;
      break;
    }
    if (n >= 1000) {
      error = "no free name next to it";
      return false;
    }
  }
  fs::rename(path, asidePath, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kCompanions) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, asidePath + suffix, ec);
    if (ec) {
      error = "cannot move " + path + suffix + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool PrefsStore::Find(sqlite3_stmt* statement, const std::string& key, Kind kind) {
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
  if (rc != SQLITE_DONE) LogFailure("read", Quoted(key), rc);
  return false;
}

std::optional<std::int64_t> PrefsStore::GetInt(const std::string& key) {
  sqlite3_stmt* statement = _statements[kGet];
  StatementUse use(statement);
  if (!Find(statement, key, Kind::Int)) return std::nullopt;
  return sqlite3_column_int64(statement, 1);
}

std::optional<double> PrefsStore::GetFloat(const std::string& key) {
  sqlite3_stmt* statement = _statements[kGet];
  StatementUse use(statement);
  if (!Find(statement, key, Kind::Float)) return std::nullopt;
  // SQLite stores a NaN as NULL.
  if (sqlite3_column_type(statement, 1) == SQLITE_NULL) return std::numeric_limits<double>::quiet_NaN();
  return sqlite3_column_double(statement, 1);
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) {
  sqlite3_stmt* statement = _statements[kGet];
  StatementUse use(statement);
  if (!Find(statement, key, Kind::String)) return std::nullopt;
  const void* data = sqlite3_column_blob(statement, 1);
  int size = sqlite3_column_bytes(statement, 1);
  return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

bool PrefsStore::BindForWrite(sqlite3_stmt* statement, const std::string& key, Kind kind) {
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, static_cast<int>(kind));
  if (rc != SQLITE_OK) LogFailure("save", Quoted(key), rc);
  return rc == SQLITE_OK;
}

void PrefsStore::Commit(sqlite3_stmt* statement, const std::string& key, const char* action) {
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) LogFailure(action, Quoted(key), rc);
}

void PrefsStore::SetInt(const std::string& key, std::int64_t value) {
  sqlite3_stmt* statement = _statements[kSet];
  StatementUse use(statement);
  if (!BindForWrite(statement, key, Kind::Int)) return;
  sqlite3_bind_int64(statement, 3, value);
  Commit(statement, key, "save");
}

void PrefsStore::SetFloat(const std::string& key, double value) {
  sqlite3_stmt* statement = _statements[kSet];
  StatementUse use(statement);
  if (!BindForWrite(statement, key, Kind::Float)) return;
  sqlite3_bind_double(statement, 3, value);
  Commit(statement, key, "save");
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  sqlite3_stmt* statement = _statements[kSet];
  StatementUse use(statement);
  if (!BindForWrite(statement, key, Kind::String)) return;
  int rc = sqlite3_bind_text64(statement, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) {
    LogFailure("save", Quoted(key), rc);
    return;
  }
  Commit(statement, key, "save");
}

bool PrefsStore::Has(const std::string& key) {
  sqlite3_stmt* statement = _statements[kHas];
  StatementUse use(statement);
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogFailure("read", Quoted(key), rc);
  return false;
}

void PrefsStore::Delete(const std::string& key) {
  sqlite3_stmt* statement = _statements[kDelete];
  StatementUse use(statement);
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) {
    LogFailure("delete", Quoted(key), rc);
    return;
  }
  Commit(statement, key, "delete");
}

std::vector<PlayerPrefs::Entry> PrefsStore::All() {
  std::vector<PlayerPrefs::Entry> entries;
  sqlite3_stmt* statement = _statements[kAll];
  StatementUse use(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto column = [statement](int i) {
      const void* data = sqlite3_column_blob(statement, i);
      int size = sqlite3_column_bytes(statement, i);
      return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
    };
    PlayerPrefs::Entry entry;
    entry.key = column(0);
    switch (static_cast<Kind>(sqlite3_column_int(statement, 1))) {
      case Kind::Int:
        entry.type = "int";
        entry.value = std::to_string(sqlite3_column_int64(statement, 2));
        break;
      case Kind::Float:
        entry.type = "float";
        entry.value = sqlite3_column_type(statement, 2) == SQLITE_NULL
                          ? FloatText(std::numeric_limits<double>::quiet_NaN())
                          : FloatText(sqlite3_column_double(statement, 2));
        break;
      case Kind::String:
        entry.type = "string";
        entry.value = column(2);
        break;
      default:
        continue;  // not written by us
    }
    entries.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) LogFailure("list", "the keys", rc);
  return entries;
}

bool PrefsStore::Begin() {
  if (_batchDepth > 0) {
    ++_batchDepth;
    return true;
  }
  // IMMEDIATE: the write lock is taken now (waiting up to the busy timeout), so no write inside
  // the batch can fail on a lock another process took in between.
  int rc = Exec(_db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    LogFailure("start", "a batch of writes", rc);
    return false;
  }
  _batchDepth = 1;
  return true;
}

bool PrefsStore::End() {
  if (_batchDepth == 0) return false;
  if (--_batchDepth > 0) return true;
  int rc = Exec(_db, "COMMIT");
  if (rc == SQLITE_OK) return true;
  LogFailure("commit", "a batch of writes", rc);
  if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
  return false;
}

void PrefsStore::LogFailure(const std::string& what, const std::string& subject, int rc) {
  Log::Error("Cannot " + what + " " + subject + " in the store: " + ErrorText(_db, rc));
}

}  // namespace engine
