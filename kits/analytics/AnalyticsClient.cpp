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

AnalyticsClient::AnalyticsClient(AnalyticsOptions options) : _options(std::move(options)) {
  _folder = _options.dataFolder.empty() ? engine::Application::PersistentDataPath() : _options.dataFolder;
  _worker = std::thread([this] { Run(); });
}

AnalyticsClient::~AnalyticsClient() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _worker.join();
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
  _wake.notify_one();
}

void AnalyticsClient::Run() {
  Outbox outbox(std::filesystem::path(_folder) / _options.outboxFileName, _options.maxOutboxBytes);
  Outbox::LoadResult loaded = outbox.Load();
  if (!loaded.error.empty()) engine::Log::Warning("Analytics: outbox file trouble: " + loaded.error);
  if (loaded.dropped > 0) {
    engine::Log::Warning("Analytics: dropped " + std::to_string(loaded.dropped) +
                         " unreadable or excess lines of the outbox");
  }

  const bool uploading = !_options.collectorUrl.empty();
  Backoff backoff(_options.initialBackoff, _options.maxBackoff, std::random_device{}());
  WarningThrottle fileWarnings(_options.warningInterval);
  WarningThrottle fullWarnings(_options.warningInterval);
  WarningThrottle uploadWarnings(_options.warningInterval);
  Clock::time_point nextAttempt = Clock::now();

  // Moves queued events into the outbox file. Also runs while an upload is in flight (from its
  // progress callback, on this thread), so an event logged then is on disk within a second.
  auto store = [&](std::deque<Queued>& queued) {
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
  };
  auto storeQueued = [&] {
    std::deque<Queued> queued;
    {
      std::lock_guard lock(_mutex);
      queued.swap(_queue);
    }
    store(queued);
  };

  for (;;) {
    std::deque<Queued> queued;
    bool stopping = false;
    {
      std::unique_lock lock(_mutex);
      auto woken = [this] { return !_queue.empty() || _stopping.load(); };
      if (uploading && outbox.Count() > 0) {
        _wake.wait_until(lock, nextAttempt, woken);
      } else {
        _wake.wait(lock, woken);
      }
      queued.swap(_queue);
      stopping = _stopping.load();
    }
    store(queued);
    if (stopping) break;
    if (!uploading || outbox.Count() == 0 || Clock::now() < nextAttempt) continue;

    std::vector<Outbox::Entry> batch = outbox.Peek(std::max<std::size_t>(_options.maxBatchEvents, 1));
    http::HttpRequest request;
    request.method = http::HttpMethod::Post;
    request.url = _options.collectorUrl;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (i > 0) request.body += ',';
      request.body += batch[i].line;
    }
    request.body += ']';
    request.connectTimeout = _options.connectTimeout;
    request.timeout = _options.requestTimeout;
    request.caFile = _options.caFile;
    request.maxResponseBytes = 64 * 1024;
    request.progress = [&](double, double) {
      storeQueued();
      return !_stopping.load();
    };

    http::HttpResponse response = http::HttpClient::Send(request);
    if (response.aborted) continue;  // shutting down: the loop writes what is queued and stops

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
      continue;
    }
    std::chrono::milliseconds delay = backoff.NextDelay();
    nextAttempt = Clock::now() + delay;
    std::string reason = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
    uploadWarnings.Warn("Analytics: upload of " + std::to_string(batch.size()) + " events failed (" + reason +
                            "); next try in " + SecondsText(delay),
                        Clock::now());
  }
}

}  // namespace kits::analytics
