#include "engine/prefs/PrefsStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/core/Host.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsValue.hpp"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";

#define ZOBRIN_PREFS_TABLE "prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS " ZOBRIN_PREFS_TABLE;
// What sqlite_schema holds for a store of ours: the one table, as the statement above makes it.
constexpr const char* kStoredSchema = "CREATE TABLE " ZOBRIN_PREFS_TABLE;
#undef ZOBRIN_PREFS_TABLE

// Indexed by PrefsStore::StatementId. Keys and values are always bound, never spliced into SQL.
constexpr const char* kStatementSql[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    ("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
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

// A table named prefs of another shape (another column, a check, a trigger beside it) would let
// the file open and then refuse or undo writes: only the one table we make is a store of ours.
std::string ForeignSchema(sqlite3* db) {
  std::vector<std::string> objects;
  int rc = Exec(db, "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema", &objects);
  if (rc != SQLITE_OK) return ErrorText(db, rc);
  const std::string ours = std::string("table prefs: ") + kStoredSchema;
  for (const std::string& object : objects) {
    if (object != ours) return "it holds an object of another shape: " + PrefsValue::Printable(object, 120);
  }
  return {};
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

// A browser page is one process with a private file system: waiting cannot make a failed journal
// switch pass, and a sleep there would freeze the page.
bool OtherProcessesMayOpen() { return !Host::IsBrowserPage(); }

// A "file:" URI for the path, every byte outside the plain set escaped, so that no part of the
// path can be read as a URI parameter.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      uri += buffer;
    }
  }
  return uri;
}

// What stands at the store's name or a journal's that is not a regular file (a symlink, a FIFO, a
// folder); empty when each is a regular file or missing. SQLite would follow a symlink out of the
// folder and block for good opening a FIFO.
std::string SpecialFileAt(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat st {};
    const std::string name = path + suffix;
    if (::lstat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    const char* what = S_ISLNK(st.st_mode)    ? "a symbolic link"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISDIR(st.st_mode)  ? "a folder"
                                              : "a special file";
    return (*suffix ? "its journal " + name : std::string("it")) + " is " + what + ", not a regular file";
  }
  return {};
}

// The store's file is made here rather than by SQLite, which would make it (and so its -wal and
// -shm, which take its permissions) readable by every user.
void CreatePrivately(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

using Value = PrefsValue;
using What = Value::What;

// The value in the current row's column, as SQLite holds it.
Value ColumnValue(sqlite3_stmt* statement, int column) {
  Value value;
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      value.what = What::Int;
      value.i = sqlite3_column_int64(statement, column);
      break;
    case SQLITE_FLOAT:
      value.what = What::Float;
      value.d = sqlite3_column_double(statement, column);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      value.what = What::Text;
      const void* data = sqlite3_column_blob(statement, column);
      int size = sqlite3_column_bytes(statement, column);
      if (data) value.text.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
      break;
    }
    default:
      break;
  }
  return value;
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : _filePath(std::move(filePath)) {}

PrefsStore::~PrefsStore() {
  // Closed inside a batch (the app torn down): what was written is kept, not rolled back.
  if (_batchDepth > 0) {
    _batchDepth = 1;
    End();
  }
  // Its connection goes first, so that the store's own close is the last one: that one copies what
  // is left of the log (in this thread) and removes it.
  _checkpointer.reset();
  for (sqlite3_stmt* statement : _statements) sqlite3_finalize(statement);
  sqlite3_close_v2(_db);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& folder) {
  std::error_code ec;
  // With its symlinks resolved: SQLITE_OPEN_NOFOLLOW refuses a link anywhere in the path, and a
  // data folder reached through one (a home on another disk) is the player's choice. Only a
  // link at the store's own name is refused. Absolute, so that SQLite never reads the name as a
  // "file:" URI.
  std::filesystem::path dir = std::filesystem::canonical(folder, ec);
  if (ec) dir = std::filesystem::absolute(folder, ec);
  if (ec) dir = folder;
  const std::string path = (dir / kFileName).string();

  OpenFailure failure;
  if (auto store = TryOpen(path, failure)) return store;
  std::optional<std::vector<Row>> rows;
  std::string readError;
  if (failure.damaged) {
    std::string aside;
    std::string moveError;
    if (SetAside(path, aside, moveError)) {
      // Read from the moved file, so that nothing is ever written to it; never from a special
      // file, which would block or lead elsewhere.
      if (!failure.special) rows = ReadRows(aside, readError);
      OpenFailure freshFailure;
      if (auto store = TryOpen(path, freshFailure)) {
        std::size_t copied = rows ? store->Import(*rows) : 0;
        Log::Warning("The store file " + path + " is damaged (" + failure.message + "); moved it to " + aside +
                     (copied > 0 ? " and copied the " + std::to_string(copied) + " values still readable into a fresh store"
                                 : " and started a fresh store (no value in it could be read)"));
        return store;
      }
      failure = freshFailure;
    } else {
      failure.message += "; it cannot be moved aside: " + moveError;
    }
  } else if (std::filesystem::exists(path, ec)) {
    // Readable but not writable (a write-protected file or folder, a lock held too long): the
    // player still sees the stored progress.
    rows = ReadRows(path, readError);
  }

  OpenFailure memoryFailure;
  std::unique_ptr<PrefsStore> store = TryOpen(kMemoryPath, memoryFailure);
  if (!store) {
    Log::Error("Cannot use the store file " + path + " (" + failure.message + ") nor a store in memory: " +
               memoryFailure.message);
    return nullptr;
  }
  if (rows && !failure.damaged) {
    std::size_t copied = store->Import(*rows);
    Log::Warning("The store file " + path + " cannot be written (" + failure.message + "); its " +
                 std::to_string(copied) + " values are shown, but changes in this run will not be saved");
    return store;
  }
  if (rows) store->Import(*rows);
  Log::Error("Cannot use the store file " + path + " (" + failure.message +
             "); values are kept in memory for this run");
  return store;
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

  if (!inMemory) {
    std::string special = SpecialFileAt(path);
    if (!special.empty()) {
      failure.special = true;
      return fail(true, special);
    }
    CreatePrivately(path);
  }
  int rc =
      sqlite3_open_v2(path.c_str(), &store->_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(store->_db, rc));
  sqlite3* db = store->_db;
  // SQLite silently opens a write-protected file read-only; every Set would then fail.
  if (!inMemory && sqlite3_db_readonly(db, "main") == 1) return fail(false, "the file is read-only");
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // NORMAL, Android's own setting for WAL databases: a commit is in the WAL file when it
  // returns, so it survives the process being killed, with no flush to disk on the frame.
  // The WAL is synced at each checkpoint (PlayerPrefs::Flush, when the app goes to the
  // background, and closing), so a power loss costs at most what changed since the last one.
  rc = Exec(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(db, rc));

  // Checked before anything is written, so that a damaged file is set aside as it was found.
  // The full check, not quick_check: on a store of a few dozen keys it adds tens of
  // microseconds to opening.
  std::vector<std::string> report;
  rc = Exec(db, "PRAGMA integrity_check", &report);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc), ErrorText(db, rc));
  if (report.size() != 1 || report[0] != "ok") {
    // The report can run to a hundred lines: the log gets the first problem and the count.
    std::vector<std::string> problems;
    for (const std::string& row : report) {
      std::size_t from = 0;
      while (from <= row.size()) {
        std::size_t to = std::min(row.find('\n', from), row.size());
        std::string line = row.substr(from, to - from);
        if (!line.empty() && line.rfind("***", 0) != 0) problems.push_back(line);
        from = to + 1;
      }
    }
    if (problems.empty()) return fail(true, "the integrity check gave no result");
    return fail(true, "the integrity check found " + std::to_string(problems.size()) +
                          (problems.size() == 1 ? " problem: " : " problems, the first: ") + PrefsValue::Printable(problems[0], 200));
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
  if (std::string foreign = ForeignSchema(db); !foreign.empty()) return fail(true, foreign);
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
      if (!retry || !OtherProcessesMayOpen() || std::chrono::steady_clock::now() >= deadline) {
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
  // Not followed: a link or a stray journal is moved as it is, even with no store file beside it.
  auto present = [](const std::string& name) {
    std::error_code statError;
    return fs::symlink_status(name, statError).type() != fs::file_type::not_found;
  };
  if (present(path)) fs::rename(path, asidePath, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kCompanions) {
    if (!present(path + suffix)) continue;
    fs::rename(path + suffix, asidePath + suffix, ec);
    if (ec) {
      error = "cannot move " + path + suffix + ": " + ec.message();
      return false;
    }
  }
  return true;
}

std::optional<std::vector<PrefsStore::Row>> PrefsStore::ReadRows(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  auto open = [&](const std::string& name, int flags) {
    sqlite3_close_v2(db);
    db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A damaged file stays as it was found: no checkpoint into it on close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return Exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1");
  };
  int rc = open(path, 0);
  // In a folder that cannot be written, SQLite cannot make the shared-memory file a WAL store
  // needs; a store closed cleanly has everything in the main file, read as it is.
  if (rc != SQLITE_OK && !IsDamageCode(rc)) rc = open(FileUri(path) + "?immutable=1", SQLITE_OPEN_URI);
  if (rc != SQLITE_OK) {
    error = ErrorText(db, rc);
    sqlite3_close_v2(db);
    return std::nullopt;
  }
  // A bad page ends a scan: reading from both ends gets the rows on either side of it.
  std::vector<Row> rows;
  std::set<std::string> seen;
  for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key",
                          "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) break;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (sqlite3_column_type(statement, 0) == SQLITE_NULL) continue;
      Row row;
      row.key = ColumnValue(statement, 0).text;
      if (sqlite3_column_type(statement, 0) != SQLITE_TEXT || !seen.insert(row.key).second) continue;
      row.type = sqlite3_column_int(statement, 1);
      row.value = ColumnValue(statement, 2);
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  return rows;
}

std::size_t PrefsStore::Import(const std::vector<Row>& rows) {
  if (rows.empty() || Exec(_db, "BEGIN") != SQLITE_OK) return 0;
  sqlite3_stmt* statement = _statements[kSet];
  std::size_t written = 0;
  for (const Row& row : rows) {
    StatementUse use(statement);
    int rc = sqlite3_bind_text64(statement, 1, row.key.data(), row.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, row.type);
    if (rc == SQLITE_OK) {
      switch (row.value.what) {
        case What::Int:
          rc = sqlite3_bind_int64(statement, 3, row.value.i);
          break;
        case What::Float:
          rc = sqlite3_bind_double(statement, 3, row.value.d);
          break;
        case What::Text:
          rc = sqlite3_bind_text64(statement, 3, row.value.text.data(), row.value.text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
          break;
        case What::Nothing:
          rc = sqlite3_bind_null(statement, 3);
          break;
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) ++written;
  }
  int rc = Exec(_db, "COMMIT");
  if (rc != SQLITE_OK) {
    LogFailure("copy", "the readable values", rc);
    Exec(_db, "ROLLBACK");
    return 0;
  }
  return written;
}

bool PrefsStore::Find(const std::string& key, int& type, Value& value) {
  sqlite3_stmt* statement = _statements[kGet];
  StatementUse use(statement);
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    type = sqlite3_column_int(statement, 0);
    value = ColumnValue(statement, 1);
    return true;
  }
  if (rc != SQLITE_DONE) LogFailure("read", PrefsValue::Quoted(key), rc);
  return false;
}

void PrefsStore::WarnOnce(const std::string& key, const std::string& message) {
  if (_warnedKeys.insert(key).second) Log::Warning(message);
}

std::optional<int> PrefsStore::GetInt(const std::string& key) {
  int type = 0;
  Value value;
  if (!Find(key, type, value)) return std::nullopt;
  std::string warning;
  auto read = value.ReadInt(key, type, warning);
  if (!warning.empty()) WarnOnce(key, warning);
  return read;
}

std::optional<float> PrefsStore::GetFloat(const std::string& key) {
  int type = 0;
  Value value;
  if (!Find(key, type, value)) return std::nullopt;
  std::string warning;
  auto read = value.ReadFloat(key, type, warning);
  if (!warning.empty()) WarnOnce(key, warning);
  return read;
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) {
  int type = 0;
  Value value;
  if (!Find(key, type, value)) return std::nullopt;
  std::string warning;
  auto read = value.ReadString(key, type, warning);
  if (!warning.empty()) WarnOnce(key, warning);
  return read;
}

bool PrefsStore::BindForWrite(sqlite3_stmt* statement, const std::string& key, Kind kind) {
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, static_cast<int>(kind));
  if (rc != SQLITE_OK) LogFailure("save", PrefsValue::Quoted(key), rc);
  _warnedKeys.erase(key);
  return rc == SQLITE_OK;
}

void PrefsStore::Commit(sqlite3_stmt* statement, const std::string& key, const char* action) {
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    LogFailure(action, PrefsValue::Quoted(key), rc);
    return;
  }
  if (_batchDepth == 0) Committed();
}

void PrefsStore::Committed() {
  if (_checkpointer) _checkpointer->Request();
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
    LogFailure("save", PrefsValue::Quoted(key), rc);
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
  if (rc != SQLITE_DONE) LogFailure("read", PrefsValue::Quoted(key), rc);
  return false;
}

void PrefsStore::Delete(const std::string& key) {
  _warnedKeys.erase(key);
  sqlite3_stmt* statement = _statements[kDelete];
  StatementUse use(statement);
  int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) {
    LogFailure("delete", PrefsValue::Quoted(key), rc);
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
    PlayerPrefs::Entry entry;
    entry.key = ColumnValue(statement, 0).text;
    // What is there, whatever the tag says: a dump shows the file as it is.
    int type = sqlite3_column_int(statement, 1);
    Value value = ColumnValue(statement, 2);
    if (type == static_cast<int>(Kind::Float) && value.what == What::Nothing) {
      value.what = What::Float;
      value.d = std::numeric_limits<double>::quiet_NaN();
    }
    switch (value.what) {
      case What::Int:
        entry.type = "int";
        entry.value = std::to_string(value.i);
        break;
      case What::Float:
        entry.type = "float";
        entry.value = PrefsValue::FloatText(value.d);
        break;
      case What::Text:
        entry.type = "string";
        entry.value = std::move(value.text);
        break;
      case What::Nothing:
        continue;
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
  if (rc == SQLITE_OK) {
    Committed();
    return true;
  }
  LogFailure("commit", "a batch of writes", rc);
  if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
  return false;
}

bool PrefsStore::Checkpoint() {
  if (_batchDepth > 0) return false;
  // A checkpoint under way elsewhere would make this one fail at once, not wait.
  if (_checkpointer) _checkpointer->TakeOver();
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  LogFailure("checkpoint", "the write-ahead log", rc);
  return false;
}

void PrefsStore::SetBackgroundCheckpoints(bool on, std::chrono::milliseconds quiet) {
  _checkpointer.reset();
  // A second connection on another thread needs threads (the browser has one) and an SQLite
  // built for them.
#ifdef __EMSCRIPTEN__
  const bool threads = false;
#else
  const bool threads = sqlite3_threadsafe() != 0;
#endif
  if (on && threads && !_filePath.empty()) _checkpointer = std::make_unique<StoreCheckpointer>(_filePath, quiet);
}

void PrefsStore::LogFailure(const std::string& what, const std::string& subject, int rc) {
  _failures.Write("Cannot " + what + " " + subject + " in the store: " + ErrorText(_db, rc));
}

}  // namespace engine
