#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testing_support {

// Holds a thread (a server handler, a worker) until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(_mutex);
    ++_waiting;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _open; });
  }
  // True once some handler is held; false if none arrived before the deadline.
  bool WaitForArrival(std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, deadline, [this] { return _waiting > 0; });
  }
  void Open() {
    std::lock_guard lock(_mutex);
    _open = true;
    _changed.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  int _waiting = 0;
  bool _open = false;
};

}  // namespace testing_support
