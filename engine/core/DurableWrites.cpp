#include "engine/core/DurableWrites.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {

struct Writes {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  DurableWrites::Ticket queued = DurableWrites::kNone;
  DurableWrites::Ticket done = DurableWrites::kNone;
  bool stopping = false;
  std::thread worker;

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      // Queued jobs are done even when stopping: a file asked for is a file promised.
      changed.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // what it held goes before the job counts as done
      lock.lock();
      ++done;
      changed.notify_all();
    }
  }
};

// Never destroyed: a worker still joinable in a static destructor would end the process, and
// Stop (Engine::Shutdown) joins it anyway.
Writes& State() {
  static Writes* writes = new Writes();
  return *writes;
}

}  // namespace

DurableWrites::Ticket DurableWrites::Queue(std::function<void()> job) {
  Writes& w = State();
#ifdef __EMSCRIPTEN__
  job();
  std::lock_guard lock(w.mutex);
  w.done = ++w.queued;
  return w.queued;
#else
  std::lock_guard lock(w.mutex);
  w.jobs.push_back(std::move(job));
  if (!w.worker.joinable()) {
    w.stopping = false;
    w.worker = std::thread([&w] { w.Loop(); });
  }
  w.changed.notify_all();
  return ++w.queued;
#endif
}

bool DurableWrites::Wait(Ticket ticket, double seconds) {
  Writes& w = State();
  std::unique_lock lock(w.mutex);
  return w.changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return w.done >= ticket; });
}

bool DurableWrites::IsDone(Ticket ticket) {
  Writes& w = State();
  std::lock_guard lock(w.mutex);
  return w.done >= ticket;
}

void DurableWrites::Finish(Ticket ticket) {
  Writes& w = State();
  std::unique_lock lock(w.mutex);
  w.changed.wait(lock, [&] { return w.done >= ticket; });
}

void DurableWrites::Finish() {
  Ticket last = kNone;
  {
    std::lock_guard lock(State().mutex);
    last = State().queued;
  }
  Finish(last);
}

void DurableWrites::Stop() {
  Writes& w = State();
  std::thread worker;
  {
    std::lock_guard lock(w.mutex);
    w.stopping = true;
    worker = std::move(w.worker);
  }
  w.changed.notify_all();
  if (worker.joinable()) worker.join();
}

}  // namespace engine
