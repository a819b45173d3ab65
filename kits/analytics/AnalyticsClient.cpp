/*
 * Takes events from callers, stores them on disk and uploads them in batches. CustomEvent queues
 * under _queueMutex and posts a task; on the worker, Store moves the queue into the outbox and
 * UploadNext sends the oldest events, one request at a time. Settle turns the server's answer into
 * removing the batch, waiting or halving it, and the next UploadNext acts on that. A failed or
 * aborted upload leaves its batch in the outbox. The flags under _flightMutex let the destructor
 * wait for a running upload and keep new ones from starting.
 */
#include "kits/analytics/AnalyticsClient.hpp"

#include <sys/utsname.h>
#if defined(__ANDROID__)
#include <sys/system_properties.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "kits/analytics/Backoff.hpp"
#include "kits/analytics/CaptureBatch.hpp"
#include "kits/analytics/EventIds.hpp"
#include "kits/analytics/Outbox.hpp"
#include "kits/analytics/UploadPolicy.hpp"
#include "kits/analytics/WarningThrottle.hpp"
#include "kits/common/TextFile.hpp"
#include "kits/http/HttpClient.hpp"

namespace kits::analytics {
namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock time, for the times sent to the server. Delays use the steady Clock instead, which
// does not jump when the system time is changed.
std::int64_t UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Rounds to the nearest tenth: 1249 ms gives 12 tenths and "1.2 s", 1250 ms gives 13 and "1.3 s".
std::string SecondsText(std::chrono::milliseconds delay) {
  auto tenths = (delay.count() + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The system as the server's reports name it.
void DescribeSystem(std::string& os, std::string& version) {
#if defined(__ANDROID__)
  os = "Android";
  char release[PROP_VALUE_MAX] = {};
  __system_property_get("ro.build.version.release", release);
  version = release;
#else
  utsname names{};
  if (uname(&names) == 0) {
    os = names.sysname;
    version = names.release;
  } else {
    os = "Linux";
  }
#endif
}

// The install id: read from its file, or made and written on first use. A file that cannot be
// read or holds something else is replaced (one warning); when it cannot be written the id
// lasts for this run only.
std::string InstallId(const std::filesystem::path& path, std::mt19937_64& random) {
  auto read = common::TextFile::Read(path, 256);
  if (read.status == common::TextFile::Status::Ok) {
    // The file is written with a newline after the id, so line ends are stripped before the UUID
    // check.
    std::string id = read.content;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (EventIds::IsUuid(id)) return id;
    engine::Log::Warning("Analytics: " + path.string() + " holds no install id; making a new one");
  } else if (read.status != common::TextFile::Status::Absent) {
    engine::Log::Warning("Analytics: cannot read " + path.string() + " (" + read.error + "); making a new install id");
  }
  std::string id = EventIds::UuidV4(random);
  std::string error;
  if (!common::TextFile::WriteAtomically(path, id + "\n", error)) {
    engine::Log::Warning("Analytics: cannot keep the install id: " + error);
  }
  return id;
}

}  // namespace

// Everything the worker thread owns.
class AnalyticsClient::Worker {
 public:
  explicit Worker(AnalyticsClient& client)
      : _client(client),
        _options(client._options),
        _outbox(std::filesystem::path(client._folder) / _options.outboxFileName, _options.maxOutboxBytes),
        _random(std::random_device{}()),
        _backoff(_options.initialBackoff, _options.maxBackoff, static_cast<std::uint32_t>(_random())),
        _fileWarnings(_options.warningInterval),
        _fullWarnings(_options.warningInterval),
        _uploadWarnings(_options.warningInterval),
        _rejectWarnings(_options.warningInterval),
        _keyWarnings(_options.warningInterval),
        _tooLargeWarnings(_options.warningInterval),
        _batchLimit(std::max<std::size_t>(_options.maxBatchEvents, 1)) {}

  // Reads the outbox, once.
  void Load();
  void Store(const std::deque<Queued>& queued);
  bool Uploading() const { return !_options.host.empty(); }
  bool HasEvents() const { return _outbox.Count() > 0; }
  Clock::time_point NextAttempt() const { return _nextAttempt; }
  // The next batch as one request; Settle takes the server's answer to it.
  http::HttpRequest PrepareUpload(std::vector<Outbox::Entry>& batch);
  void Settle(const std::vector<Outbox::Entry>& batch, const http::HttpResponse& response);

 private:
  std::vector<Outbox::Entry> NextBatch();
  void Remove(std::int64_t throughSeq);
  void Failed(const std::vector<Outbox::Entry>& batch, const http::HttpResponse& response);
  void TooLarge(const std::vector<Outbox::Entry>& batch);
  void Rejected(const std::vector<Outbox::Entry>& batch, long status);

  AnalyticsClient& _client;
  const AnalyticsOptions& _options;
  Outbox _outbox;
  // Declared before _backoff, whose constructor argument draws a seed from it.
  std::mt19937_64 _random;
  Backoff _backoff;
  WarningThrottle _fileWarnings;
  WarningThrottle _fullWarnings;
  WarningThrottle _uploadWarnings;
  // One per kind of refusal, so that one kind does not hide another's advice.
  WarningThrottle _rejectWarnings;
  WarningThrottle _keyWarnings;
  WarningThrottle _tooLargeWarnings;
  CaptureContext _context;
  bool _haveContext = false;
  Clock::time_point _nextAttempt = Clock::now();
  // Lowered by 413 answers; back to the full size once the events of the refused batch are gone.
  std::size_t _batchLimit;
  // Last sequence number of the first batch refused as too large; set while _batchLimit is
  // lowered.
  std::optional<std::int64_t> _splitThroughSeq;
  bool _loaded = false;
};

void AnalyticsClient::Worker::Load() {
  if (_loaded) return;
  _loaded = true;
  Outbox::LoadResult loaded = _outbox.Load();
  if (!loaded.error.empty()) engine::Log::Warning("Analytics: outbox file trouble: " + loaded.error);
  if (loaded.dropped > 0) {
    engine::Log::Warning("Analytics: dropped " + std::to_string(loaded.dropped) +
                         " unreadable or excess lines of the outbox");
  }
}

void AnalyticsClient::Worker::Store(const std::deque<Queued>& queued) {
  if (queued.empty()) return;
  std::vector<Outbox::Entry> entries;
  entries.reserve(queued.size());
  std::int64_t seq = _outbox.NextSeq();
  for (const Queued& q : queued) {
    // Made once and kept in the outbox line, so each retry of the event carries the same uuid and
    // the time it was logged.
    std::string uuid = EventIds::UuidV7(q.unixMs, _random);
    entries.push_back({seq, CaptureBatch::OutboxLine(q.name, q.parameters, q.unixMs, uuid, seq)});
    ++seq;
  }
  std::string error;
  std::size_t dropped = _outbox.Append(std::move(entries), error);
  if (!error.empty()) _fileWarnings.Warn("Analytics: cannot write the outbox: " + error, Clock::now());
  if (dropped > 0) {
    _fullWarnings.Warn("Analytics: outbox full, dropped the " + std::to_string(dropped) + " oldest events",
                       Clock::now());
  }
}

std::vector<Outbox::Entry> AnalyticsClient::Worker::NextBatch() {
  std::vector<Outbox::Entry> batch = _outbox.Peek(_batchLimit);
  // The limit goes back up only when the oldest event lies past the batch first refused. Say
  // events 1 to 50 were refused and the limit fell to 12: the batches from 1 to 12 up to 49 to 60
  // go out small, and the one starting at 61 is full size again.
  if (_splitThroughSeq && !batch.empty() && batch.front().seq > *_splitThroughSeq) {
    _batchLimit = std::max<std::size_t>(_options.maxBatchEvents, 1);
    _splitThroughSeq.reset();
    batch = _outbox.Peek(_batchLimit);
  }
  std::size_t bytes = 0;
  std::size_t keep = 0;
  // The first line is taken whatever its size, or an event over maxBatchBytes would block the
  // outbox for good. With a limit of 131072 bytes, lines of 50000, 60000 and 30000 give a batch of
  // two, as the third would make 140000.
  while (keep < batch.size() && (keep == 0 || bytes + batch[keep].line.size() <= _options.maxBatchBytes)) {
    bytes += batch[keep].line.size();
    ++keep;
  }
  batch.resize(keep);
  return batch;
}

http::HttpRequest AnalyticsClient::Worker::PrepareUpload(std::vector<Outbox::Entry>& batch) {
  // Filled on the first upload and reused after that, so without a host no install id file is
  // made.
  if (!_haveContext) {
    _context.apiKey = _options.apiKey;
    _context.distinctId = InstallId(std::filesystem::path(_client._folder) / _options.installIdFileName, _random);
    _context.libVersion = ZOBRIN_VERSION;
    _context.appVersion = _options.appVersion.empty() ? std::string(ZOBRIN_VERSION) : _options.appVersion;
    DescribeSystem(_context.os, _context.osVersion);
    _haveContext = true;
  }
  batch = NextBatch();
  std::vector<std::string> lines;
  lines.reserve(batch.size());
  for (const Outbox::Entry& entry : batch) lines.push_back(entry.line);

  http::HttpRequest request;
  request.method = http::HttpMethod::Post;
  request.url = _options.host + "/batch/";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = CaptureBatch::Body(_context, lines, UnixMs());
  request.connectTimeout = _options.connectTimeout;
  request.timeout = _options.requestTimeout;
  request.caFile = _options.caFile;
  request.maxResponseBytes = std::size_t{64} * 1024;
  // Runs on the worker while the upload is in flight (on the desktop the worker's thread waits
  // for it), so an event logged meanwhile is on disk within a second.
  request.progress = [this](double, double) {
    Store(_client.TakeQueued());
    return true;
  };
  return request;
}

// The batch is never empty, since UploadNext starts a request only with events in the outbox and
// NextBatch keeps at least one; the calls to batch.back() rely on that.
void AnalyticsClient::Worker::Settle(const std::vector<Outbox::Entry>& batch, const http::HttpResponse& response) {
  if (response.aborted) return;  // shutting down: what is queued is written and the worker stops

  switch (UploadPolicy::Judge(response)) {
    case UploadPolicy::Verdict::Accepted:
      // By sequence number and not by count: the progress callback may have stored newer events,
      // or pushed out old ones, during the request.
      Remove(batch.back().seq);
      if (_backoff.Failures() > 0) {
        engine::Log::Debug("Analytics: server reached again after " + std::to_string(_backoff.Failures()) +
                           " failed uploads");
      }
      _backoff.Reset();
      _nextAttempt = Clock::now();
      return;
    case UploadPolicy::Verdict::Retry:
      return Failed(batch, response);
    case UploadPolicy::Verdict::Split:
      return TooLarge(batch);
    case UploadPolicy::Verdict::Drop:
      return Rejected(batch, response.status);
  }
}

void AnalyticsClient::Worker::Remove(std::int64_t throughSeq) {
  std::string error;
  if (!_outbox.RemoveThrough(throughSeq, error)) {
    _fileWarnings.Warn("Analytics: cannot rewrite the outbox: " + error, Clock::now());
  }
}

void AnalyticsClient::Worker::Failed(const std::vector<Outbox::Entry>& batch, const http::HttpResponse& response) {
  std::chrono::milliseconds delay = _backoff.NextDelay();
  // Retry-After can lengthen the wait but not shorten it, and counts up to maxRetryAfter. With a
  // backoff of 4 s, an answer of 120 s gives 120 s, one of 1 s keeps 4 s and one of two hours
  // gives the default cap of one hour.
  if (response.status == 429) {
    if (auto asked = UploadPolicy::RetryAfter(response, std::chrono::system_clock::now())) {
      delay = std::max(delay, std::min(*asked, _options.maxRetryAfter));
    }
  }
  _nextAttempt = Clock::now() + delay;
  std::string reason = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
  _uploadWarnings.Warn("Analytics: upload of " + std::to_string(batch.size()) + " events failed (" + reason +
                           "); next try in " + SecondsText(delay),
                       Clock::now());
}

// Tries again at once without backoff, which comes to an end because the size shrinks each time:
// 50, 25, 12, 6, 3, 1.
void AnalyticsClient::Worker::TooLarge(const std::vector<Outbox::Entry>& batch) {
  _nextAttempt = Clock::now();
  if (batch.size() > 1) {
    // Halves the size actually sent and not the limit, because maxBatchBytes may have cut the
    // batch below it.
    _batchLimit = batch.size() / 2;
    // Kept from the first refusal while the halving goes on, so the whole range of the refused
    // batch is sent small.
    if (!_splitThroughSeq) _splitThroughSeq = batch.back().seq;
    engine::Log::Debug("Analytics: the server found " + std::to_string(batch.size()) +
                       " events too large (HTTP 413); sending " + std::to_string(_batchLimit) + " at a time");
    return;
  }
  _tooLargeWarnings.Warn("Analytics: the server refused an event as too large (HTTP 413); dropped it", Clock::now());
  Remove(batch.back().seq);
}

void AnalyticsClient::Worker::Rejected(const std::vector<Outbox::Entry>& batch, long status) {
  _nextAttempt = Clock::now();
  const bool key = status == 401 || status == 403;
  std::string hint = key ? " (check analyticsApiKey)" : "";
  (key ? _keyWarnings : _rejectWarnings).Warn("Analytics: the server refused " + std::to_string(batch.size()) + " events (HTTP " +
                           std::to_string(status) + ")" + hint + "; dropped them",
                       Clock::now());
  // The warning goes first: whoever sees the outbox emptied also finds it in the log.
  Remove(batch.back().seq);
}

AnalyticsClient::AnalyticsClient(AnalyticsOptions options) : _options(std::move(options)) {
  _folder = _options.dataFolder.empty() ? engine::Application::PersistentDataPath() : _options.dataFolder;
  while (!_options.host.empty() && _options.host.back() == '/') _options.host.pop_back();
  // The Worker's constructor builds the outbox path from _folder and reads the options, so both
  // are settled before it is made.
  _state = std::make_unique<Worker>(*this);
  _worker.Post([this] {
    _state->Load();
    if (!_state->Uploading()) engine::Log::Debug("Analytics: no server configured; events wait in the outbox on this device");
    UploadNext();
  });
}

// New uploads are barred first and a running one gets up to exitGrace to end. Only after Stop may
// this thread use _state. The Load here does nothing if the worker's own ran; otherwise it reads
// the outbox before Store appends to it.
AnalyticsClient::~AnalyticsClient() {
  CloseUploads();
  _worker.Stop();
  // The worker is gone: what it left queued goes to the outbox here.
  _state->Load();
  _state->Store(TakeQueued());
}

bool AnalyticsClient::UploadInFlight() {
  std::lock_guard lock(_flightMutex);
  return _uploading;
}

// Tests _closing and sets _uploading under one lock, so no upload can start once CloseUploads has
// seen that none is running.
bool AnalyticsClient::BeginUpload() {
  std::lock_guard lock(_flightMutex);
  if (_closing) return false;
  _uploading = true;
  return true;
}

void AnalyticsClient::EndUpload() {
  {
    std::lock_guard lock(_flightMutex);
    _uploading = false;
  }
  _flightEnded.notify_all();
}

void AnalyticsClient::CloseUploads() {
  std::unique_lock lock(_flightMutex);
  _closing = true;
#ifndef __EMSCRIPTEN__
  // The browser's one thread cannot wait for its own fetch; the page is going anyway.
  _flightEnded.wait_for(lock, _options.exitGrace, [this] { return !_uploading; });
#endif
}

void AnalyticsClient::CustomEvent(const std::string& name,
                                  const std::map<std::string, EventParameter>& parameters) {
  // Taken on the calling thread, so the event keeps the time it was logged even if the worker is
  // busy with an upload.
  std::int64_t unixMs = UnixMs();
  {
    std::lock_guard lock(_queueMutex);
    _queue.push_back({name, parameters, unixMs});
  }
  // In the browser this runs at once: a quick write to the page's memory file system, saved to
  // the browser's storage after the frame.
  _worker.Post([this] {
    _state->Store(TakeQueued());
    UploadNext();
  });
}

void AnalyticsClient::UploadNext() {
  if (UploadInFlight() || !_state->Uploading() || !_state->HasEvents()) return;
  // Rounded up: a timer never fires before the backoff is over.
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(_state->NextAttempt() - Clock::now());
  if (wait.count() > 0) {
    // One timer is enough: events logged during the backoff would otherwise each add their own.
    if (_retryScheduled) return;
    _retryScheduled = true;
    _worker.After(wait, [this] {
      // Cleared first, so that UploadNext can set a new timer if the time has not come yet.
      _retryScheduled = false;
      UploadNext();
    });
    return;
  }
  if (!BeginUpload()) return;  // closing
  auto batch = std::make_shared<std::vector<Outbox::Entry>>();
  http::HttpRequest request = _state->PrepareUpload(*batch);
  _worker.Send(std::move(request), [this, batch](const http::HttpResponse& response) {
    // Settle comes before EndUpload so that a destructor woken by it finds the outcome already
    // applied. EndUpload comes before UploadNext, which returns at once while an upload is marked
    // as running.
    _state->Settle(*batch, response);
    EndUpload();
    UploadNext();
  });
}

// Swaps the whole queue out, so callers are held up only for the swap and not for file writes. The
// progress callback calls this during an upload as well.
std::deque<AnalyticsClient::Queued> AnalyticsClient::TakeQueued() {
  std::deque<Queued> queued;
  std::lock_guard lock(_queueMutex);
  queued.swap(_queue);
  return queued;
}

}  // namespace kits::analytics
