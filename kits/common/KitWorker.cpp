#include "kits/common/KitWorker.hpp"

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#include <signal.h>
#endif

#include "engine/core/ExitWatch.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace kits::common {

void KitWorker::Start(std::function<void()> loop) {
#ifdef __EMSCRIPTEN__
  (void)loop;
#else
  _thread = std::thread([this, loop = std::move(loop)] {
    // SIGTERM and SIGINT go to the main thread, where they interrupt what it waits on (a script
    // line on standard input) and the frame loop sees the quit.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
    loop();
    std::lock_guard lock(_mutex);
    _loopReturned = true;
    _returned.notify_all();
  });
#endif
}

void KitWorker::Stop() {
  {
    // Under the lock, so a loop between its check and its sleep cannot miss the wake-up.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _cancellation->Cancel();
  _alive.reset();
  _wake.notify_all();
  if (!_thread.joinable()) return;
  bool returned;
  {
    std::unique_lock lock(_mutex);
    returned = _returned.wait_for(lock, engine::ExitWatch::kWorkerStopWait, [this] { return _loopReturned; });
  }
  if (!returned) engine::ExitWatch::ReportStuck();
  _thread.join();
}

#ifdef __EMSCRIPTEN__

namespace {
void RunLater(void* user) {
  std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(user));
  (*call)();
}
}  // namespace

void KitWorker::After(std::chrono::milliseconds delay, std::function<void()> call) {
  auto* later = new std::function<void()>(Guard(std::move(call)));
  emscripten_async_call(&RunLater, later, static_cast<int>(delay.count()));
}

#endif

}  // namespace kits::common
