#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "kits/http/HttpCancellation.hpp"
#include "kits/http/HttpRequest.hpp"
#include "kits/http/HttpResponse.hpp"

namespace kits::common {

// The background side of a kit client, one control flow on both platforms: the client posts
// jobs, timers and requests here, and their code runs on "the worker", one job at a time in the
// order given.
//
// On the desktop the worker is a thread of the client's own (started with the first job): a
// request is sent there with a blocking transfer and its answer runs there too, so nothing on
// the main thread waits on the network; what the game must see goes through the client's own
// queue to the main thread. In the browser there are no threads and the worker is the page's
// one thread: a job runs at once, a timer is the browser's, a request goes through its fetch,
// and timers and answers arrive later from the page's event loop.
//
// Stop ends either form at once: the transfer in flight is cancelled (it does not wait for its
// next progress report), jobs not yet run are dropped and timers and answers that arrive later
// do nothing, so quitting takes no longer than a frame whatever the network does.
// KitWorkerNative.cpp and KitWorkerWeb.cpp are the two forms.
class KitWorker {
 public:
  using Job = std::function<void()>;
  using Answer = std::function<void(http::HttpResponse)>;

  KitWorker();
  // Stops (see Stop). A client whose jobs use its own members must call Stop itself, first.
  ~KitWorker();
  KitWorker(const KitWorker&) = delete;
  KitWorker& operator=(const KitWorker&) = delete;

  // Runs `job` on the worker after the jobs posted before it. Nothing once stopping.
  void Post(Job job);
  // Runs `job` on the worker once `delay` has passed (the worker goes on with other jobs
  // meanwhile), unless stopped by then.
  void After(std::chrono::milliseconds delay, Job job);
  // Sends `request` (its cancellation is this worker's) and runs `done` on the worker with the
  // response. An aborted response means the worker is stopping.
  void Send(http::HttpRequest request, Answer done);

  // Marks the worker stopping, cancels the transfer in flight and waits for the job running on
  // the desktop's thread to return. A second call does nothing. A job still running after
  // engine::ExitWatch::kWorkerStopWait (stuck in a call nothing interrupts) is reported to
  // engine::ExitWatch; when that returns, Stop waits on.
  void Stop();
  // From any thread.
  bool Stopping() const { return _stopping.load(); }

  // Stop cancels the request in flight through this.
  const std::shared_ptr<http::HttpCancellation>& Cancellation() const { return _cancellation; }

 private:
  struct Platform;  // the thread and its queues, or the browser's guard

  std::atomic<bool> _stopping{false};
  std::shared_ptr<http::HttpCancellation> _cancellation = std::make_shared<http::HttpCancellation>();
  std::unique_ptr<Platform> _platform;
};

}  // namespace kits::common
