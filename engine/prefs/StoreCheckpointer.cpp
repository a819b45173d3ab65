#include "engine/prefs/StoreCheckpointer.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {

StoreCheckpointer::StoreCheckpointer(std::string storePath, std::chrono::milliseconds quiet)
    : _storePath(std::move(storePath)), _quiet(quiet) {}

StoreCheckpointer::~StoreCheckpointer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    _pending = false;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void StoreCheckpointer::Request() {
  bool wake = false;
  {
    std::lock_guard lock(_mutex);
    if (_stopping || _noThread) return;
    if (!_thread.joinable()) {
      try {
        _thread = std::thread([this] { Run(); });
      } catch (const std::system_error& e) {
        // Out of threads: the store's close and Flush still make their checkpoints.
        Log::Debug(std::string("Store: no checkpoints in the background (") + e.what() + ")");
        _noThread = true;
        return;
      }
    }
    _lastRequest = std::chrono::steady_clock::now();
    // A worker already waiting for quiet finds the later request when its wait ends.
    wake = !_pending;
    _pending = true;
  }
  if (wake) _wake.notify_one();
}

void StoreCheckpointer::TakeOver() {
  std::unique_lock lock(_mutex);
  _pending = false;
  _idle.wait(lock, [this] { return !_running; });
}

void StoreCheckpointer::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _pending || _stopping; });
    // Quiet first: syncing the log while the game goes on writing to it would hold those writes.
    while (_pending && !_stopping && std::chrono::steady_clock::now() < _lastRequest + _quiet)
      _wake.wait_until(lock, _lastRequest + _quiet);
    if (_stopping) break;
    if (!_pending) continue;  // taken over meanwhile
    _pending = false;
    _running = true;
    lock.unlock();
    CheckpointOnce();
    lock.lock();
    _running = false;
    _idle.notify_all();
  }
  lock.unlock();
  sqlite3_close_v2(_db);
  _db = nullptr;
}

void StoreCheckpointer::CheckpointOnce() {
  if (_noConnection) return;
  if (!_db) {
    int rc = sqlite3_open_v2(_storePath.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    // NORMAL syncs the log before a checkpoint and the file after it, as the store's own. A
    // connection learns that the file is in WAL mode only from a first read: until then a
    // checkpoint would do nothing.
    if (rc == SQLITE_OK) rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(_db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Log::Debug("Store: no checkpoints in the background (" + std::string(sqlite3_errstr(rc)) +
                 "); the log is copied when the store closes");
      sqlite3_close_v2(_db);
      _db = nullptr;
      _noConnection = true;
      return;
    }
  }
  // Passive: never waits for the game's own connection, which goes on writing meanwhile.
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // Busy is another checkpoint copying the log at this moment (the store's own, on its way to the
  // background).
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    Log::Debug(std::string("Store: a checkpoint in the background failed: ") + sqlite3_errmsg(_db));
}

}  // namespace engine
