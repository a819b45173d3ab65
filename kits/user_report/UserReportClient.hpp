#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/common/KitWorker.hpp"
#include "kits/http/HttpRequest.hpp"
#include "kits/user_report/Dsn.hpp"
#include "kits/user_report/FrameMeasures.hpp"
#include "kits/user_report/IUserReportClient.hpp"
#include "kits/user_report/LogRing.hpp"
#include "kits/user_report/UserReportOptions.hpp"

namespace kits::user_report {

// Reports to an error-tracking server that speaks the envelope protocol: one envelope POSTed
// per report to the DSN's project, with the public key in the X-Sentry-Auth header. Reports
// go one at a time on one worker (KitWorker), raw posts (the ping) on another, so that a slow post
// never holds a report back; their progress and results are queued and delivered by
// Update/UpdateOnEndOfFrame on the main thread. Any 2xx answer counts as sent; anything else
// (no connection, timeout, TLS failure, another status) as not sent.
// Nothing the player wrote is ever logged.
class UserReportClient final : public IUserReportClient {
 public:
  explicit UserReportClient(UserReportOptions options);
  // An upload in flight is aborted; undelivered callbacks are dropped.
  ~UserReportClient() override;
  UserReportClient(const UserReportClient&) = delete;
  UserReportClient& operator=(const UserReportClient&) = delete;

  void Configure(const UserReportConfiguration& configuration) override;
  std::string ProjectIdentifier() const override;
  std::string ServiceUrl() const override;
  void Post(const std::string& url, const std::string& contentType, std::string body, ProgressCallback progress,
            std::function<void(bool success, const std::string& response)> result) override;
  void CreateUserReport(std::function<void(std::shared_ptr<UserReport>)> callback) override;
  void SendUserReport(std::shared_ptr<UserReport> report, ProgressCallback progress,
                      std::function<void(bool sent, std::shared_ptr<UserReport>)> result) override;
  void SetSelfReporting(bool on) override { _selfReporting = on; }
  void SetSendEventsToAnalytics(bool on) override { _sendEventsToAnalytics = on; }
  void Update() override;
  void UpdateOnEndOfFrame() override;

  const UserReportConfiguration& Configuration() const { return _configuration; }

 private:
  using Call = std::function<void()>;

  std::shared_ptr<UserReport> MakeReport();
  // Runs the request on the worker (`prepare`, if given, finishes it there first); progress and
  // the response go to the main thread.
  void Enqueue(common::KitWorker& lane, http::HttpRequest request, std::function<void(http::HttpRequest&)> prepare,
               ProgressCallback progress,
               std::function<void(bool success, const std::string& body, const std::string& error)> done);
  void Deliver(Call call);
  void DeliverQueued();
  void SelfReport();

  UserReportOptions _options;
  std::optional<Dsn> _dsn;
  UserReportConfiguration _configuration;
  LogRing _log;
  FrameMeasures _measures;
  std::optional<double> _lastFrameAt;
  bool _selfReporting = false;
  bool _sendEventsToAnalytics = false;
  std::size_t _errorsSeen = 0;
  std::optional<double> _lastSelfReportAt;

  std::mutex _mutex;  // guards _delivered
  std::deque<Call> _delivered;
  // One worker each, so that a slow post never holds a report back.
  common::KitWorker _reports;
  common::KitWorker _posts;
};

}  // namespace kits::user_report
