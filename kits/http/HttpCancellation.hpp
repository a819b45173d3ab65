#pragma once
#include <functional>
#include <mutex>

namespace kits::http {

// Lets another thread stop a transfer at once, whatever the network does: Cancel() wakes the
// transfer from its wait instead of leaving it to notice on its next progress report. One
// cancellation can serve several requests in a row; once cancelled it stays cancelled.
class HttpCancellation {
 public:
  void Cancel() {
    std::lock_guard lock(_mutex);
    _cancelled = true;
    if (_wake) _wake();
  }
  bool IsCancelled() const {
    std::lock_guard lock(_mutex);
    return _cancelled;
  }

  // For the HTTP client: `wake` interrupts the transfer in progress and is called with the
  // lock held, so it must not call back into this object. False (and nothing installed) when
  // already cancelled.
  bool InstallWake(std::function<void()> wake) {
    std::lock_guard lock(_mutex);
    if (_cancelled) return false;
    _wake = std::move(wake);
    return true;
  }
  // Once this returns, `wake` is not running and will not be called again.
  void RemoveWake() {
    std::lock_guard lock(_mutex);
    _wake = nullptr;
  }

 private:
  mutable std::mutex _mutex;
  bool _cancelled = false;
  std::function<void()> _wake;
};

}  // namespace kits::http
