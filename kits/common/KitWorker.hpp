#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "kits/http/HttpCancellation.hpp"

namespace kits::common {

// The background side of a kit client. On the desktop it is a thread that sleeps until the
// client gives it work or stops it. In the browser there are no threads: nothing runs here, the
// client is pumped from the frame and from the page's event loop instead, and Guard keeps the
// answers and timers of that loop from reaching a client that is gone.
//
// Stop ends either form at once: the transfer in flight is cancelled (it does not wait for its
// next progress report), so quitting takes no longer than a frame whatever the network does.
class KitWorker {
 public:
  KitWorker() = default;
  // Stops (see Stop). A client whose loop uses its own members must call Stop itself, first.
  ~KitWorker() { Stop(); }
  KitWorker(const KitWorker&) = delete;
  KitWorker& operator=(const KitWorker&) = delete;

  // On the desktop, runs `loop` on a thread of its own; the loop returns once Wait or WaitUntil
  // say to stop. In the browser it does nothing: the client pumps itself.
  void Start(std::function<void()> loop);
  // Marks the worker stopping, cancels the transfer in flight, wakes the loop and waits for it
  // to return. From then on guarded calls do nothing. A second call does nothing.
  // A loop still running after engine::ExitWatch::kWorkerStopWait (stuck in a call that nothing
  // interrupts) is reported to engine::ExitWatch; when that returns, Stop waits on.
  void Stop();

  // Guards what the loop waits for.
  std::mutex& Mutex() { return _mutex; }
  // After a change to the loop's work under Mutex(): the loop looks at it again.
  void Wake() { _wake.notify_all(); }
  // In the loop, with Mutex() held: sleeps until `ready()` holds or Stop is called. False once
  // stopping.
  template <class Ready>
  bool Wait(std::unique_lock<std::mutex>& lock, Ready ready) {
    _wake.wait(lock, [&] { return _stopping.load() || ready(); });
    return !_stopping.load();
  }
  // The same, giving up at `deadline`.
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline, Ready ready) {
    _wake.wait_until(lock, deadline, [&] { return _stopping.load() || ready(); });
    return !_stopping.load();
  }
  // From any thread, without the lock.
  bool Stopping() const { return _stopping.load(); }

  // For every request of the client: Stop cancels the one in flight.
  const std::shared_ptr<http::HttpCancellation>& Cancellation() const { return _cancellation; }

  // `call`, wrapped so that it does nothing once this worker is stopped or gone: for answers and
  // timers that arrive from the browser's event loop after the client was destroyed.
  template <class Call>
  auto Guard(Call call) const {
    return [alive = std::weak_ptr<const int>(_alive), call = std::move(call)](auto&&... args) mutable {
      if (!alive.expired()) call(std::forward<decltype(args)>(args)...);
    };
  }

#ifdef __EMSCRIPTEN__
  // Runs `call` on the main thread after `delay` (a browser timer: the page goes on meanwhile),
  // unless the worker is stopped by then.
  void After(std::chrono::milliseconds delay, std::function<void()> call);
#endif

 private:
  std::mutex _mutex;
  std::condition_variable _wake;
  // Set by the thread as its loop returns, under _mutex.
  bool _loopReturned = false;
  std::condition_variable _returned;
  std::atomic<bool> _stopping{false};
  std::shared_ptr<http::HttpCancellation> _cancellation = std::make_shared<http::HttpCancellation>();
  std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
  std::thread _thread;
};

}  // namespace kits::common
