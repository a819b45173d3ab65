#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// Copies a store's write-ahead log into its file on a thread of its own, through a second
// connection, once the writes have been quiet for a moment: the two syncs a checkpoint costs stay
// off the frame and away from the game's own writes, a power loss costs at most the last
// moments' writes, and closing the store (at exit) mostly finds the log already copied, with
// nothing left to sync. The thread starts with the first request.
class StoreCheckpointer {
 public:
  // `quiet`: how long the writes must have stopped before the log is copied.
  StoreCheckpointer(std::string storePath, std::chrono::milliseconds quiet);
  // Waits for a checkpoint under way (its syncs are the point of it), drops one only asked for
  // (the store's own close copies the rest) and closes the connection: the last connection to
  // close removes the log, and one left open would keep it on the disk.
  ~StoreCheckpointer();
  StoreCheckpointer(const StoreCheckpointer&) = delete;
  StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

  // After a commit.
  void Request();
  // The caller is about to make a checkpoint itself: waits for one under way, which would make
  // that one fail at once, and drops the one asked for.
  void TakeOver();

 private:
  void Run();
  void CheckpointOnce();

  const std::string _storePath;
  const std::chrono::milliseconds _quiet;
  // The worker's alone: its own connection, opened on its first run, and whether it could be.
  sqlite3* _db = nullptr;
  bool _noConnection = false;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::chrono::steady_clock::time_point _lastRequest;
  bool _pending = false;
  bool _running = false;
  bool _stopping = false;
  bool _noThread = false;  // none could be started: requests are ignored
  std::thread _thread;
};

}  // namespace engine
