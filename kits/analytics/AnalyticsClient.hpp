#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "kits/analytics/AnalyticsOptions.hpp"
#include "kits/analytics/IAnalyticsClient.hpp"
#include "kits/common/KitWorker.hpp"

namespace kits::analytics {

// Events go to memory on the caller's thread and from there, on the worker (KitWorker), to the
// outbox file, each with its uuid and time fixed when it was queued. With a host configured, the worker
// posts the oldest events in batches to the capture API ({host}/batch/) and removes them from the
// outbox once the server took them. Network trouble and overloaded servers back off
// exponentially (at least as long as a 429's Retry-After); a batch too large (413) is halved down
// to one event, which is then dropped; a batch refused outright (400, 401, 403) is dropped, so it
// never holds back newer events. Failures are logged sparingly; events left in the outbox are
// sent after the next start.
class AnalyticsClient final : public IAnalyticsClient {
 public:
  explicit AnalyticsClient(AnalyticsOptions options = {});
  // Writes what is still queued to the outbox and stops at once; an upload in flight is aborted.
  ~AnalyticsClient() override;
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  void CustomEvent(const std::string& name, const std::map<std::string, EventParameter>& parameters) override;

 private:
  struct Queued {
    std::string name;
    std::map<std::string, EventParameter> parameters;
    std::int64_t unixMs = 0;
  };
  class Worker;

  // Takes what callers queued so far.
  std::deque<Queued> TakeQueued();

  // On the worker: starts the next upload unless one is in flight, or sets a timer for when the
  // backoff allows one.
  void UploadNext();

  AnalyticsOptions _options;
  std::string _folder;
  std::mutex _queueMutex;
  std::deque<Queued> _queue;  // guarded by _queueMutex
  // Used on the worker only, and by the destructor once the worker stopped.
  std::unique_ptr<Worker> _state;
  bool _uploadInFlight = false;
  bool _retryScheduled = false;
  common::KitWorker _worker;
};

}  // namespace kits::analytics
