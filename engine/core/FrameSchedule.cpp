/*
 * Folds the frame's requests into one minimum and keeps the wake callback under a mutex.
 */
#include "engine/core/FrameSchedule.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

namespace engine {
namespace {

double g_due = FrameSchedule::kNever;

struct Waker {
  std::mutex mutex;
  std::function<void()> wake;
};

Waker& W() {
  static Waker w;
  return w;
}

}  // namespace

void FrameSchedule::RequestFrame() { g_due = 0; }

// Negative waits count as zero and the earliest request wins: 0.5 then 2 leaves 0.5.
void FrameSchedule::RequestIn(double seconds) { g_due = std::min(g_due, std::max(0.0, seconds)); }

double FrameSchedule::Requested() { return g_due; }

void FrameSchedule::BeginFrame() { g_due = kNever; }

void FrameSchedule::Wake() {
  Waker& w = W();
  std::lock_guard lock(w.mutex);
  // Called under the lock, so a waker must not call Wake or SetWaker itself.
  if (w.wake) w.wake();
}

void FrameSchedule::SetWaker(std::function<void()> waker) {
  Waker& w = W();
  std::lock_guard lock(w.mutex);
  w.wake = std::move(waker);
}

void FrameSchedule::Reset() {
  g_due = kNever;
  SetWaker({});
}

}  // namespace engine
