#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/ExitWatch.hpp"
#include "kits/common/KitWorker.hpp"
#include "kits/http/HttpClient.hpp"

namespace kits::common {

using Clock = std::chrono::steady_clock;

// A thread that sleeps until a job is posted or a timer is due, runs it, and sleeps again.
struct KitWorker::Platform {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::deque<Job> ready;
  std::multimap<Clock::time_point, Job> timers;  // equal times keep their order
  std::thread thread;
  // Set by the thread as it returns, under the lock.
  bool returned = false;
  std::condition_variable done;

  // With the lock held: the next job to run, or none once stopping.
  bool Next(std::unique_lock<std::mutex>& lock, Job& job) {
    for (;;) {
      if (stopping) return false;
      Clock::time_point now = Clock::now();
      while (!timers.empty() && timers.begin()->first <= now) {
        ready.push_back(std::move(timers.begin()->second));
        timers.erase(timers.begin());
      }
      if (!ready.empty()) {
        job = std::move(ready.front());
        ready.pop_front();
        return true;
      }
      if (timers.empty()) {
        wake.wait(lock);
      } else {
        wake.wait_until(lock, timers.begin()->first);
      }
    }
  }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        if (!Next(lock, job)) return;
      }
      job();
    }
  }

  // With the lock held.
  void StartOnce() {
    if (thread.joinable()) return;
    thread = std::thread([this] {
      // SIGTERM and SIGINT go to the main thread, where they interrupt what it waits on (a
      // script line on standard input) and the frame loop sees the quit.
      sigset_t quitSignals;
      sigemptyset(&quitSignals);
      sigaddset(&quitSignals, SIGTERM);
      sigaddset(&quitSignals, SIGINT);
      pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
      Run();
      std::lock_guard lock(mutex);
      returned = true;
      done.notify_all();
    });
  }
};

KitWorker::KitWorker() : _platform(std::make_unique<Platform>()) {}

KitWorker::~KitWorker() { Stop(); }

void KitWorker::Post(Job job) {
  {
    std::lock_guard lock(_platform->mutex);
    if (_platform->stopping) return;
    _platform->ready.push_back(std::move(job));
    _platform->StartOnce();
  }
  _platform->wake.notify_all();
}

void KitWorker::After(std::chrono::milliseconds delay, Job job) {
  {
    std::lock_guard lock(_platform->mutex);
    if (_platform->stopping) return;
    _platform->timers.emplace(Clock::now() + delay, std::move(job));
    _platform->StartOnce();
  }
  _platform->wake.notify_all();
}

void KitWorker::Send(http::HttpRequest request, Answer done) {
  request.cancellation = _cancellation;
  Post([request = std::move(request), done = std::move(done)] { done(http::HttpClient::Send(request)); });
}

void KitWorker::Stop() {
  {
    // Under the lock, so the thread between its check and its sleep cannot miss the wake-up.
    std::lock_guard lock(_platform->mutex);
    _platform->stopping = true;
    _stopping = true;
  }
  _cancellation->Cancel();
  _platform->wake.notify_all();
  if (!_platform->thread.joinable()) return;
  bool returned;
  {
    std::unique_lock lock(_platform->mutex);
    returned =
        _platform->done.wait_for(lock, engine::ExitWatch::kWorkerStopWait, [this] { return _platform->returned; });
  }
  // A job stuck in a call that neither the flag nor the cancellation reaches.
  if (!returned) engine::ExitWatch::ReportStuck();
  _platform->thread.join();
}

}  // namespace kits::common
