/*
 * Queues calls from any thread under a mutex and runs them in posting order wherever RunPending is
 * called.
 */
#include "engine/core/MainThread.hpp"

#include <mutex>
#include <vector>

#include "engine/core/FrameSchedule.hpp"

namespace engine {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
}  // namespace

void MainThread::Post(std::function<void()> call) {
  {
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(call));
  }
  // A worker's answer: a loop asleep between frames runs the next one now.
  FrameSchedule::Wake();
}

bool MainThread::HasPending() {
  std::lock_guard lock(Mutex());
  return !Queue().empty();
}

void MainThread::RunPending() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(Mutex());
    // The batch is taken out so calls run without the lock and may Post themselves; what they post
    // waits for the next RunPending.
    calls.swap(Queue());
  }
  for (auto& c : calls) c();
}

void MainThread::Clear() {
  std::lock_guard lock(Mutex());
  Queue().clear();
}

}  // namespace engine
