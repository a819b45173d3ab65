#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// Copies a store's write-ahead log into its file on a thread of its own, through a second
// connection, soon after the writes are committed: the two syncs a checkpoint costs stay off the
// frame, a power loss costs at most the last moments' writes, and closing the store (at exit)
// finds the log already copied and has nothing left to sync. Requests made while one runs are
// served by one more run. The thread starts with the first request.
class StoreCheckpointer {
 public:
  explicit StoreCheckpointer(std::string storePath);
  // Waits for a checkpoint under way (its syncs are the point of it), drops one only asked for
  // (the store's own close copies the rest) and closes the connection: the last connection to
  // close removes the log, and one left open would keep it on the disk.
  ~StoreCheckpointer();
  StoreCheckpointer(const StoreCheckpointer&) = delete;
  StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

  void Request();
  // Blocks until every request made so far has been served.
  void WaitUntilIdle();

 private:
  void Run();
  void CheckpointOnce();

  const std::string _storePath;
  // The worker's alone: its own connection, opened on its first run, and whether it could be.
  sqlite3* _db = nullptr;
  bool _noConnection = false;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  bool _pending = false;
  bool _running = false;
  bool _stopping = false;
  bool _noThread = false;  // none could be started: requests are ignored
  std::thread _thread;
};

}  // namespace engine
