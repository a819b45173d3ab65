#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kits/user_report/UserReport.hpp"
#include "kits/user_report/UserReportConfiguration.hpp"

namespace kits::user_report {

// Upload and download fractions, each in [0, 1].
using ProgressCallback = std::function<void(double upload, double download)>;

// Makes, fills and uploads user reports. Every callback is delivered on the thread that drives
// Update/UpdateOnEndOfFrame (the main thread), never from inside another call of the client;
// work that can block runs elsewhere.
class IUserReportClient {
 public:
  virtual ~IUserReportClient() = default;

  // Applies these settings; the measures start afresh, the log lines kept so far stay.
  virtual void Configure(const UserReportConfiguration& configuration) = 0;
  // The project reports go to; empty when the service is not configured.
  virtual std::string ProjectIdentifier() const = 0;
  // https://HOST[:PORT] of the report service (with its path prefix, if any); empty when the
  // service is not configured.
  virtual std::string ServiceUrl() const = 0;

  // The client's raw web post: `result` gets whether a 2xx answer came and the answer's body.
  virtual void Post(const std::string& url, const std::string& contentType, std::string body,
                    ProgressCallback progress, std::function<void(bool success, const std::string& response)> result) = 0;

  // The new report arrives in a later update.
  virtual void CreateUserReport(std::function<void(std::shared_ptr<UserReport>)> callback) = 0;
  // Uploads the report. Progress comes in increasing order; `result` comes exactly once.
  virtual void SendUserReport(std::shared_ptr<UserReport> report, ProgressCallback progress,
                              std::function<void(bool sent, std::shared_ptr<UserReport>)> result) = 0;

  // When on, the client files a report by itself for errors in the game's log.
  virtual void SetSelfReporting(bool on) = 0;
  // When on, the client tells analytics about the reports it sends.
  virtual void SetSendEventsToAnalytics(bool on) = 0;

  // The client's drive, once per frame: queued work runs and callbacks are delivered here.
  virtual void Update() = 0;
  virtual void UpdateOnEndOfFrame() = 0;
};

}  // namespace kits::user_report
