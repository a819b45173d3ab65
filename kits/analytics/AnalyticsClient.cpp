#include "kits/analytics/AnalyticsClient.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "kits/analytics/Backoff.hpp"
#include "kits/analytics/Outbox.hpp"
#include "kits/analytics/WarningThrottle.hpp"
#include "kits/http/HttpClient.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace kits::analytics {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

std::string Serialize(const std::string& name, const std::map<std::string, EventParameter>& parameters,
                      std::int64_t unixMs, std::int64_t seq) {
  ordered_json params = ordered_json::object();
  // A named reference, not a structured binding: clang before 16 rejects a lambda capturing one.
  for (const auto& parameter : parameters) {
    const std::string& key = parameter.first;
    std::visit([&params, &key](const auto& v) { params[key] = v; }, parameter.second);
  }
  ordered_json event;
  event["name"] = name;
  event["params"] = std::move(params);
  event["time"] = unixMs;
  event["seq"] = seq;
  // Text from the game is not guaranteed to be valid UTF-8; dump would throw on it.
  return event.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string SecondsText(std::chrono::milliseconds delay) {
  auto tenths = (delay.count() + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

// What the uploading side keeps between events: the outbox, the backoff and the warnings. Lives
// on the worker thread on the desktop and on the main thread in the browser.
struct AnalyticsClient::Uploader {
  const AnalyticsOptions& options;
  Outbox outbox;
  Backoff backoff;
  WarningThrottle fileWarnings;
  WarningThrottle fullWarnings;
  WarningThrottle uploadWarnings;
  Clock::time_point nextAttempt = Clock::now();

  Uploader(const AnalyticsOptions& o, const std::string& folder)
      : options(o),
        outbox(std::filesystem::path(folder) / o.outboxFileName, o.maxOutboxBytes),
        backoff(o.initialBackoff, o.maxBackoff, std::random_device{}()),
        fileWarnings(o.warningInterval),
        fullWarnings(o.warningInterval),
        uploadWarnings(o.warningInterval) {
    Outbox::LoadResult loaded = outbox.Load();
    if (!loaded.error.empty()) engine::Log::Warning("Analytics: outbox file trouble: " + loaded.error);
    if (loaded.dropped > 0) {
      engine::Log::Warning("Analytics: dropped " + std::to_string(loaded.dropped) +
                           " unreadable or excess lines of the outbox");
    }
  }

  bool Uploading() const { return !options.collectorUrl.empty(); }
  bool UploadDue() const { return Uploading() && outbox.Count() > 0 && Clock::now() >= nextAttempt; }

  // Moves queued events into the outbox file.
  void Store(std::deque<Queued>& queued) {
    if (queued.empty()) return;
    std::vector<Outbox::Entry> entries;
    entries.reserve(queued.size());
    std::int64_t seq = outbox.NextSeq();
    for (const Queued& q : queued) {
      entries.push_back({seq, Serialize(q.name, q.parameters, q.unixMs, seq)});
      ++seq;
    }
    queued.clear();
    std::string error;
    std::size_t dropped = outbox.Append(std::move(entries), error);
    if (!error.empty()) fileWarnings.Warn("Analytics: cannot write the outbox: " + error, Clock::now());
    if (dropped > 0) {
      fullWarnings.Warn("Analytics: outbox full, dropped the " + std::to_string(dropped) + " oldest events",
                        Clock::now());
    }
  }

  // The oldest events as one POST.
  http::HttpRequest BatchRequest(std::vector<Outbox::Entry>& batch) {
    batch = outbox.Peek(std::max<std::size_t>(options.maxBatchEvents, 1));
    http::HttpRequest request;
    request.method = http::HttpMethod::Post;
    request.url = options.collectorUrl;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i > 0) request.body += ',';
      request.body += batch[i].line;
    }
    request.body += ']';
    request.connectTimeout = options.connectTimeout;
    request.timeout = options.requestTimeout;
    request.caFile = options.caFile;
    request.maxResponseBytes = 64 * 1024;
    return request;
  }

  // Takes the collector's answer to a batch: removes it from the outbox, or backs off.
  void Settle(const std::vector<Outbox::Entry>& batch, const http::HttpResponse& response) {
    if (response.IsSuccess()) {
      std::string error;
      if (!outbox.RemoveThrough(batch.back().seq, error)) {
        fileWarnings.Warn("Analytics: cannot rewrite the outbox: " + error, Clock::now());
      }
      if (backoff.Failures() > 0) {
        engine::Log::Debug("Analytics: collector reached again after " + std::to_string(backoff.Failures()) +
                           " failed uploads");
      }
      backoff.Reset();
      nextAttempt = Clock::now();
      return;
    }
    std::chrono::milliseconds delay = backoff.NextDelay();
    nextAttempt = Clock::now() + delay;
    std::string reason = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
    uploadWarnings.Warn("Analytics: upload of " + std::to_string(batch.size()) + " events failed (" + reason +
                            "); next try in " + SecondsText(delay),
                        Clock::now());
  }
};

AnalyticsClient::AnalyticsClient(AnalyticsOptions options) : _options(std::move(options)) {
  _folder = _options.dataFolder.empty() ? engine::Application::PersistentDataPath() : _options.dataFolder;
#ifdef __EMSCRIPTEN__
  _uploader = std::make_unique<Uploader>(_options, _folder);
  UploadNext();
#else
  _worker = std::thread([this] { Run(); });
#endif
}

AnalyticsClient::~AnalyticsClient() {
#ifndef __EMSCRIPTEN__
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _worker.join();
#endif
}

void AnalyticsClient::CustomEvent(const std::string& name,
                                  const std::map<std::string, EventParameter>& parameters) {
  auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  {
    std::lock_guard lock(_mutex);
    _queue.push_back({name, parameters, static_cast<std::int64_t>(unixMs)});
  }
#ifdef __EMSCRIPTEN__
  // One thread: the event goes to the outbox file now (a quick write to the page's memory file
  // system, saved to the browser's storage after the frame).
  _uploader->Store(_queue);
  UploadNext();
#else
  _wake.notify_one();
#endif
}

#ifdef __EMSCRIPTEN__

namespace {
void RetryLater(void* user) {
  std::unique_ptr<std::function<void()>> retry(static_cast<std::function<void()>*>(user));
  (*retry)();
}
}  // namespace

void AnalyticsClient::UploadNext() {
  if (_uploadInFlight || !_uploader->Uploading() || _uploader->outbox.Count() == 0) return;
  std::weak_ptr<int> alive = _alive;
  if (!_uploader->UploadDue()) {
    // A browser timer, not a wait: the page goes on meanwhile.
    if (_retryScheduled) return;
    _retryScheduled = true;
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(_uploader->nextAttempt - Clock::now());
    auto* retry = new std::function<void()>([this, alive] {
      if (alive.expired()) return;
      _retryScheduled = false;
      UploadNext();
    });
    emscripten_async_call(&RetryLater, retry, static_cast<int>(std::max<std::int64_t>(delay.count(), 1)));
    return;
  }
  auto batch = std::make_shared<std::vector<Outbox::Entry>>();
  http::HttpRequest request = _uploader->BatchRequest(*batch);
  _uploadInFlight = true;
  http::HttpClient::Start(std::move(request), [this, alive, batch](http::HttpResponse response) {
    if (alive.expired()) return;
    _uploadInFlight = false;
    _uploader->Settle(*batch, response);
    UploadNext();
  });
}

#else

void AnalyticsClient::Run() {
  Uploader uploader(_options, _folder);

  // Also runs while an upload is in flight (from its progress callback, on this thread), so an
  // event logged then is on disk within a second.
  auto storeQueued = [&] {
    std::deque<Queued> queued;
    {
      std::lock_guard lock(_mutex);
      queued.swap(_queue);
    }
    uploader.Store(queued);
  };

  for (;;) {
    std::deque<Queued> queued;
    bool stopping = false;
    {
      std::unique_lock lock(_mutex);
      auto woken = [this] { return !_queue.empty() || _stopping.load(); };
      if (uploader.Uploading() && uploader.outbox.Count() > 0) {
        _wake.wait_until(lock, uploader.nextAttempt, woken);
      } else {
        _wake.wait(lock, woken);
      }
      queued.swap(_queue);
      stopping = _stopping.load();
    }
    uploader.Store(queued);
    if (stopping) break;
    if (!uploader.UploadDue()) continue;

    std::vector<Outbox::Entry> batch;
    http::HttpRequest request = uploader.BatchRequest(batch);
    request.progress = [&](double, double) {
      storeQueued();
      return !_stopping.load();
    };

    http::HttpResponse response = http::HttpClient::Send(request);
    if (response.aborted) continue;  // shutting down: the loop writes what is queued and stops
    uploader.Settle(batch, response);
  }
}

#endif

}  // namespace kits::analytics
