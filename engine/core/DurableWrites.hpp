#pragma once
#include <functional>

namespace engine {

// The files the game keeps beside the store (replays, screen captures) are written by one
// worker thread, in the order they were queued: the frame that asks for a file never waits on
// the disk, and a later write of a path is never overtaken by an earlier one. In the browser,
// which has no threads here, a job runs at once. Queued jobs are done before the engine shuts
// down (Stop) and when the app goes to the background (Finish). Queue and Stop are for the main
// thread; the waits for any.
class DurableWrites {
 public:
  using Ticket = unsigned long long;
  // No job: done from the start.
  static constexpr Ticket kNone = 0;

  // Queues `job` (it logs its own failures) and returns its ticket.
  static Ticket Queue(std::function<void()> job);
  // True once the job of `ticket` and every one queued before it are done, waiting up to
  // `seconds` for that.
  static bool Wait(Ticket ticket, double seconds);
  static bool IsDone(Ticket ticket);
  // Waits for the job of `ticket` and those before it, however long that takes.
  static void Finish(Ticket ticket);
  // Waits for every job queued so far.
  static void Finish();
  // Finishes, then ends the worker thread; a later Queue starts a new one.
  static void Stop();
};

}  // namespace engine
