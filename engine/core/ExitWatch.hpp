#pragma once
#include <chrono>
#include <functional>

namespace engine {

// A process that is ending (a quit, SIGTERM) must not wait for ever on a worker thread stuck in a
// call that nothing interrupts. The owner of such a thread waits kWorkerStopWait for it, then
// reports it here; the handler a process sets as it ends can close what must be closed cleanly
// and exit, leaving the worker to the process exit.
class ExitWatch {
 public:
  static constexpr std::chrono::seconds kWorkerStopWait{2};

  // Empty: nothing is done (the owner waits on). Any thread.
  static void SetStuckHandler(std::function<void()> handler);
  // Calls the handler, if one is set. The owner waits on for its thread when it returns.
  static void ReportStuck();
};

}  // namespace engine
