#include <emscripten/emscripten.h>

#include <utility>

#include "kits/common/KitWorker.hpp"
#include "kits/http/HttpClient.hpp"

namespace kits::common {

// The page's event loop may hand a timer or an answer back after the client is gone: each one
// holds a weak reference to this token, which Stop drops.
struct KitWorker::Platform {
  std::shared_ptr<const int> alive = std::make_shared<const int>(0);

  template <class Call>
  auto Guard(Call call) const {
    return [alive = std::weak_ptr<const int>(alive), call = std::move(call)](auto&&... args) mutable {
      if (!alive.expired()) call(std::forward<decltype(args)>(args)...);
    };
  }
};

namespace {
void RunLater(void* user) {
  std::unique_ptr<KitWorker::Job> call(static_cast<KitWorker::Job*>(user));
  (*call)();
}
}  // namespace

KitWorker::KitWorker() : _platform(std::make_unique<Platform>()) {}

KitWorker::~KitWorker() { Stop(); }

void KitWorker::Post(Job job) {
  if (!Stopping()) job();
}

void KitWorker::After(std::chrono::milliseconds delay, Job job) {
  if (Stopping()) return;
  // A browser timer, not a wait: the page goes on meanwhile.
  auto* later = new Job(_platform->Guard(std::move(job)));
  emscripten_async_call(&RunLater, later, static_cast<int>(delay.count()));
}

void KitWorker::Send(http::HttpRequest request, Answer done) {
  request.cancellation = _cancellation;
  http::HttpClient::Start(std::move(request), _platform->Guard(std::move(done)));
}

void KitWorker::Stop() {
  _stopping = true;
  _cancellation->Cancel();
  _platform->alive.reset();
}

}  // namespace kits::common
