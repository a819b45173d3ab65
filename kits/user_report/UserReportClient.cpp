#include "kits/user_report/UserReportClient.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/Application.hpp"
#include "engine/core/FrameSchedule.hpp"
#include "engine/core/Log.hpp"
#include "kits/http/HttpClient.hpp"
#include "kits/user_report/DeviceInfo.hpp"
#include "kits/user_report/Envelope.hpp"
#include "kits/user_report/PathMask.hpp"

namespace kits::user_report {
namespace {

std::int64_t NowUnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Used for intervals, since a steady clock does not jump when the system time is changed; report
// times use the wall clock above.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A negative limit becomes 0; a plain cast would turn -1 into an enormous capacity.
std::size_t Count(int limit) { return limit > 0 ? static_cast<std::size_t>(limit) : 0; }

// Progress reaches the main thread only when the upload fraction grew.
struct ProgressFilter {
  // Below any real fraction, so that a first progress of 0 gets through. Upload fractions 0, 0.5,
  // 0.5 and 1 are reported as 0, 0.5 and 1.
  double last = -1.0;
  bool Advances(double upload) {
    if (upload <= last) return false;
    last = upload;
    return true;
  }
};

}  // namespace

UserReportClient::UserReportClient(UserReportOptions options)
    : _options(std::move(options)),
      _log(Count(_configuration.maximumEventCount)),
      _measures(Count(_configuration.maximumMeasureCount), _configuration.framesPerMeasure, _options.residentBytes) {
  if (!_options.clock) _options.clock = &SteadySeconds;
  std::string why;
  _dsn = Dsn::Parse(_options.dsn, &why);
  if (!_dsn) {
    // Says what is wrong without repeating the setting (it holds the project's key). An empty
    // one is a build without a report service: the player hears of it only when a report is
    // sent (--verbose says it now); a malformed one is a mistake in the settings, said at once.
    const std::string line = "User report: the report server's address (reportDsn) " + why + "; reports will not be sent";
    if (_options.dsn.empty()) engine::Log::Debug(line);
    else engine::Log::Warning(line);
  }
}

// An upload in flight stops at once, not at its next progress report.
UserReportClient::~UserReportClient() {
  for (common::KitWorker* lane : {&_reports, &_posts}) lane->Stop();
}

void UserReportClient::Configure(const UserReportConfiguration& configuration) {
  _configuration = configuration;
  // The log lines seen so far stay: they tell what led up to a report.
  _log.SetCapacity(Count(configuration.maximumEventCount));
  _measures.Reset(Count(configuration.maximumMeasureCount), configuration.framesPerMeasure);
  // Forgets the last frame's time, so the first update afterwards only sets a new starting point
  // and the time around the reconfiguration is not counted as a frame.
  _lastFrameAt.reset();
  if (configuration.maximumScreenshotCount > 0) {
    engine::Log::Debug("User report: screenshots are not taken; reports carry none");
  }
}

std::string UserReportClient::ProjectIdentifier() const { return _dsn ? _dsn->projectId : std::string(); }

std::string UserReportClient::ServiceUrl() const { return _dsn ? _dsn->ServiceUrl() : std::string(); }

void UserReportClient::Post(const std::string& url, const std::string& contentType, std::string body,
                            ProgressCallback progress,
                            std::function<void(bool success, const std::string& response)> result) {
  http::HttpRequest request;
  request.method = http::HttpMethod::Post;
  request.url = url;
  request.headers = {{"Content-Type", contentType}};
  request.body = std::move(body);
  // There is nothing to prepare, as the body is ready. The error text is dropped because this
  // caller is promised only success and the response body.
  Enqueue(_posts, std::move(request), nullptr, std::move(progress),
          [result = std::move(result)](bool success, const std::string& response, const std::string&) {
            if (result) result(success, response);
          });
}

std::shared_ptr<UserReport> UserReportClient::MakeReport() {
  auto report = std::make_shared<UserReport>();
  report->projectIdentifier = ProjectIdentifier();
  report->deviceMetadata = _options.deviceMetadata ? _options.deviceMetadata() : DeviceInfo::Collect(_options.appVersion);
  report->events = _log.Snapshot();
  // The folders as they are now: the data folder may have been chosen after the client was made.
  const char* home = std::getenv("HOME");
  PathMask mask(engine::Application::PersistentDataPath(), home ? home : "");
  for (LogEvent& event : report->events) event.message = mask.Apply(std::move(event.message));
  report->measures = _measures.Snapshot();
  report->createdUnixMs = NowUnixMs();
  return report;
}

void UserReportClient::CreateUserReport(std::function<void(std::shared_ptr<UserReport>)> callback) {
  // The snapshot is taken at the time of the call and only its handover waits; lines logged before
  // the callback runs are not in it.
  std::shared_ptr<UserReport> report = MakeReport();
  Deliver([callback = std::move(callback), report] {
    if (callback) callback(report);
  });
}

void UserReportClient::SendUserReport(std::shared_ptr<UserReport> report, ProgressCallback progress,
                                      std::function<void(bool sent, std::shared_ptr<UserReport>)> result) {
  Send(report, _options.reportItem, std::move(progress), std::move(result));
}

void UserReportClient::Send(const std::shared_ptr<UserReport>& report, ReportItem item, ProgressCallback progress,
                            std::function<void(bool sent, std::shared_ptr<UserReport>)> result) {
  auto finish = [this, report, result = std::move(result)](bool sent) {
    if (_sendEventsToAnalytics && _options.reportSentEvent) _options.reportSentEvent(sent);
    if (result) result(sent, report);
  };
  if (!_dsn || !report) {
    if (!_dsn) {
      engine::Log::Warning("User report: not sent: the report server's address (reportDsn in the deployment "
                           "settings) is " + std::string(_options.dsn.empty() ? "empty" : "not valid"));
    } else {
      engine::Log::Debug("User report: not sent, there is no report");
    }
    Deliver([finish] { finish(false); });
    return;
  }
  Envelope::Identity identity;
  identity.eventId = Envelope::NewEventId();
  identity.sentUnixMs = NowUnixMs();
  identity.clientName = _options.clientName;
  identity.clientVersion = _options.appVersion;
  identity.framesPerMeasure = _configuration.framesPerMeasure;
  identity.item = item;

  http::HttpRequest request;
  request.method = http::HttpMethod::Post;
  request.url = _dsn->EnvelopeUrl();
  request.headers = {
      {"Content-Type", Envelope::ContentType},
      {"X-Sentry-Auth", "Sentry sentry_version=7, sentry_key=" + _dsn->publicKey + ", sentry_client=" +
                            _options.clientName + "/" + _options.appVersion},
  };
  // The envelope is made on the worker (a full report takes a millisecond or two); the report
  // is copied as it is now, so that later changes by the caller do not race with it.
  auto build = [copy = *report, identity](http::HttpRequest& r) { r.body = Envelope::Build(copy, identity); };
  Enqueue(_reports, std::move(request), std::move(build), std::move(progress),
          [finish, eventId = identity.eventId](bool success, const std::string&, const std::string& error) {
            if (success) {
              engine::Log::Debug("User report: sent, event id " + eventId);
            } else {
              engine::Log::Warning("User report: not sent (" + error + ")");
            }
            finish(success);
          });
}

void UserReportClient::Enqueue(common::KitWorker& lane, http::HttpRequest request,
                               std::function<void(http::HttpRequest&)> prepare, ProgressCallback progress,
                               std::function<void(bool, const std::string&, const std::string&)> done) {
  request.caFile = _options.caFile;
  request.connectTimeout = _options.connectTimeout;
  request.timeout = _options.requestTimeout;
  request.maxResponseBytes = std::size_t{64} * 1024;
  // The answer, handed to the main thread.
  auto settle = [this](http::HttpResponse response, ProgressFilter& filter, const ProgressCallback& onProgress,
                       std::function<void(bool, const std::string&, const std::string&)> onDone) {
    if (response.aborted) return;  // shutting down
    const bool success = response.IsSuccess();
    // The whole body went out once any answer came; a fast upload may not have said so.
    if (success && onProgress && filter.Advances(1.0)) Deliver([onProgress] { onProgress(1.0, 1.0); });
    std::string error = response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error;
    Deliver([onDone = std::move(onDone), success, body = std::move(response.body), error = std::move(error)] {
      onDone(success, body, error);
    });
  };
  // The request is finished on the worker (the envelope takes a millisecond or two) and sent
  // from there; its progress and answer reach the main thread through Deliver.
  auto filter = std::make_shared<ProgressFilter>();
  lane.Post([this, &lane, settle, filter, request = std::move(request), prepare = std::move(prepare),
             progress = std::move(progress), done = std::move(done)]() mutable {
    if (prepare) prepare(request);
    request.progress = [this, &lane, filter, progress](double upload, double download) {
      if (progress && filter->Advances(upload)) Deliver([progress, upload, download] { progress(upload, download); });
      return !lane.Stopping();
    };
    lane.Send(std::move(request), [settle, filter, progress = std::move(progress),
                                   done = std::move(done)](http::HttpResponse response) mutable {
      settle(std::move(response), *filter, progress, std::move(done));
    });
  });
}

void UserReportClient::Deliver(Call call) {
  {
    std::lock_guard lock(_mutex);
    _delivered.push_back(std::move(call));
  }
  // Delivered by the frame: a loop asleep between frames must run one.
  engine::FrameSchedule::Wake();
}

void UserReportClient::DeliverQueued() {
  std::deque<Call> calls;
  {
    std::lock_guard lock(_mutex);
    // The calls are taken out under the lock but run without it: a callback may start another
    // request or report, which locks this mutex again in Deliver.
    calls.swap(_delivered);
  }
  // What these calls start is delivered in a later update.
  for (Call& call : calls) call();
}

void UserReportClient::Update() {
  if (_configuration.metricsGatheringMode == MetricsGatheringMode::Automatic) {
    double now = _options.clock();
    // The first update has no earlier frame to measure from and only records the time.
    if (_lastFrameAt) _measures.AddFrame(now - *_lastFrameAt, NowUnixMs());
    _lastFrameAt = now;
  }
  SelfReport();
  DeliverQueued();
}

// A second delivery point in the frame, so calls queued since Update need not wait for the next
// one.
void UserReportClient::UpdateOnEndOfFrame() { DeliverQueued(); }

// With self-reporting on, a new error in the log files a report of its own (at most one per
// interval), summarised by that error line.
void UserReportClient::SelfReport() {
  std::size_t errors = _log.ErrorCount();
  const bool newErrors = errors > _errorsSeen;
  _errorsSeen = errors;
  if (!_selfReporting || !newErrors || !_dsn) return;
  double now = _options.clock();
  std::chrono::duration<double> interval = _options.selfReportInterval;
  if (_lastSelfReportAt && now - *_lastSelfReportAt < interval.count()) return;
  _lastSelfReportAt = now;
  std::shared_ptr<UserReport> report = MakeReport();
  for (auto it = report->events.rbegin(); it != report->events.rend(); ++it) {
    if (it->level == EventLevel::Error) {
      report->summary = it->message;
      break;
    }
  }
  report->dimensions.push_back({"Kind", "Self"});
  // An error of the game, not the player's word: filed with the errors.
  Send(report, ReportItem::Event, nullptr, nullptr);
}

}  // namespace kits::user_report
