/*
 * Puts a logging layer around the analytics client: an event is copied into one process-wide log,
 * then passed on unchanged to the wrapped client. Sending threads and readers share that log
 * through its mutex. The wrap stays in place across an app teardown, while the logged events and
 * their total are cleared.
 */
#include "src/tools/AnalyticsRunLog.hpp"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/Lifetime.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Tools {
namespace {

using kits::analytics::IAnalyticsClient;

struct RunLog {
  std::mutex mutex;
  std::deque<AnalyticsRunLog::SentEvent> events;
  long long count = 0;
  bool teardownRegistered = false;
};

RunLog& Log() {
  static RunLog log;
  return log;
}

std::atomic<bool> g_installed{false};

// Called with the log's mutex held: the log goes with the app.
void RegisterTeardown(RunLog& log) {
  // The flag keeps one hook per app run. The hook clears it again, so the first event after a
  // restart registers a new one.
  if (log.teardownRegistered) return;
  log.teardownRegistered = true;
  engine::Lifetime::OnTeardown([] {
    std::lock_guard lock(Log().mutex);
    Log().events.clear();
    Log().count = 0;
    Log().teardownRegistered = false;
  });
}

class LoggedAnalytics final : public IAnalyticsClient {
 public:
  explicit LoggedAnalytics(std::shared_ptr<IAnalyticsClient> client) : _client(std::move(client)) {}
  void CustomEvent(const std::string& name,
                   const std::map<std::string, kits::analytics::EventParameter>& parameters) override {
    {
      RunLog& log = Log();
      std::lock_guard lock(log.mutex);
      log.events.push_back({name, parameters});
      // Past the cap the oldest event goes but the total keeps growing: after 1001 events the
      // deque holds 1000 and count is 1001.
      if (log.events.size() > AnalyticsRunLog::Kept) log.events.pop_front();
      ++log.count;
      RegisterTeardown(log);
    }
    // Forwarded once the lock is released, so a slow client does not hold up other threads, and
    // one that sends an event from inside this call does not deadlock.
    _client->CustomEvent(name, parameters);
  }

 private:
  std::shared_ptr<IAnalyticsClient> _client;
};

}  // namespace

void AnalyticsRunLog::Install() {
  Modules::External::KitClients::SetAnalyticsWrap(
      [](std::shared_ptr<IAnalyticsClient> client) { return std::make_shared<LoggedAnalytics>(std::move(client)); });
  g_installed = true;
}

bool AnalyticsRunLog::IsInstalled() { return g_installed; }

std::vector<AnalyticsRunLog::SentEvent> AnalyticsRunLog::SentThisRun(long long* count) {
  RunLog& log = Log();
  // The total and the copy are taken under one lock, so they describe the same moment.
  std::lock_guard lock(log.mutex);
  if (count) *count = log.count;
  return {log.events.begin(), log.events.end()};
}

}  // namespace Tools
