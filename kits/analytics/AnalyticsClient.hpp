#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kits/analytics/AnalyticsOptions.hpp"
#include "kits/analytics/IAnalyticsClient.hpp"

namespace kits::analytics {

// Events go to memory on the caller's thread and from there, on a worker thread, to the outbox
// file ({"name", "params", "time" in unix ms, "seq"} a line). With a collector configured, the
// worker posts the oldest events in batches (a JSON array) and removes them from the outbox once
// the collector answered 2xx; failures back off exponentially and are logged sparingly. Events
// left in the outbox are sent after the next start.
class AnalyticsClient final : public IAnalyticsClient {
 public:
  explicit AnalyticsClient(AnalyticsOptions options = {});
  // Writes what is still queued to the outbox and stops; an upload in flight is aborted.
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

  struct Uploader;

#ifdef __EMSCRIPTEN__
  // The browser's pumped mode: starts the next upload unless one is in flight, or sets a timer
  // for when the backoff allows one.
  void UploadNext();
  std::unique_ptr<Uploader> _uploader;
  bool _uploadInFlight = false;
  bool _retryScheduled = false;
  // Expires with the client, so an answer or a timer arriving later does nothing.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
#else
  void Run();
#endif

  AnalyticsOptions _options;
  std::string _folder;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Queued> _queue;
  std::atomic<bool> _stopping{false};
  std::thread _worker;
};

}  // namespace kits::analytics
