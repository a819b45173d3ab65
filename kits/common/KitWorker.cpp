#include "kits/common/KitWorker.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace kits::common {

void KitWorker::Start(std::function<void()> loop) {
#ifdef __EMSCRIPTEN__
  (void)loop;
#else
  _thread = std::thread(std::move(loop));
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
  if (_thread.joinable()) _thread.join();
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
