/*
 * Holds back each report creation, progress step and send result until the test releases it and an
 * update runs. Creating and sending only store the callbacks; ReleaseCreations, Progress and
 * Finish turn them into queued calls, which either of the two updates then runs. A typical order
 * is request, release, update, with the counters and lists showing what was asked for in between.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/user_report/IUserReportClient.hpp"

namespace report_tests {

// A report client whose outcomes the test decides. Like the real one, it hands every callback
// over only inside its per-frame updates.
class FakeUserReportClient final : public kits::user_report::IUserReportClient {
 public:
  using Report = kits::user_report::UserReport;
  using ResultCallback = std::function<void(bool, std::shared_ptr<Report>)>;
  struct PostCall {
    std::string url, contentType, body;
  };
  // The position in sends is the index that Progress and Finish take, counted from 0 in sending
  // order.
  struct SendCall {
    std::shared_ptr<Report> report;
    kits::user_report::ProgressCallback progress;
    ResultCallback result;
  };

  // Copied into each report at release, so a test may change these values after the request and
  // before ReleaseCreations.
  std::vector<kits::user_report::NamedValue> metadata = {{"Platform", "Linux"}, {"Version", "12"}};
  std::string projectId = "42";
  std::string serviceUrl = "https://reports.test:8443";

  std::vector<kits::user_report::UserReportConfiguration> configurations;
  std::vector<PostCall> posts;
  int creationRequests = 0;
  std::vector<SendCall> sends;
  bool selfReporting = false;
  bool sendEventsToAnalytics = false;
  int updates = 0;
  int endOfFrameUpdates = 0;

  // The reports asked for so far arrive in the next Update.
  void ReleaseCreations() {
    for (auto& callback : _creations) {
      auto report = std::make_shared<Report>();
      report->projectIdentifier = projectId;
      report->deviceMetadata = metadata;
      // Captures the callback by copy, because the list it comes from is cleared before the queue
      // runs.
      Queue([callback, report] { callback(report); });
    }
    // Without this, a second release would answer the same requests again.
    _creations.clear();
  }
  void Progress(std::size_t send, double upload) {
    // at() throws for a send that was never made, so a wrong index fails the test at once.
    auto progress = sends.at(send).progress;
    Queue([progress, upload] { progress(upload, 0.0); });
  }
  void Finish(std::size_t send, bool sent) {
    // The entry stays in the list, so later indexes do not shift. The result carries the same
    // report object that was sent.
    SendCall call = sends.at(send);
    Queue([call, sent] { call.result(sent, call.report); });
  }

  void Configure(const kits::user_report::UserReportConfiguration& configuration) override {
    configurations.push_back(configuration);
  }
  std::string ProjectIdentifier() const override { return projectId; }
  std::string ServiceUrl() const override { return serviceUrl; }
  // Both callbacks are left unnamed and are never called: a post is recorded but has no outcome
  // here.
  void Post(const std::string& url, const std::string& contentType, std::string body,
            kits::user_report::ProgressCallback, std::function<void(bool, const std::string&)>) override {
    posts.push_back({url, contentType, std::move(body)});
  }
  void CreateUserReport(std::function<void(std::shared_ptr<Report>)> callback) override {
    ++creationRequests;
    _creations.push_back(std::move(callback));
  }
  void SendUserReport(std::shared_ptr<Report> report, kits::user_report::ProgressCallback progress,
                      ResultCallback result) override {
    sends.push_back({std::move(report), std::move(progress), std::move(result)});
  }
  void SetSelfReporting(bool on) override { selfReporting = on; }
  void SetSendEventsToAnalytics(bool on) override { sendEventsToAnalytics = on; }
  void Update() override {
    ++updates;
    Deliver();
  }
  // Shares its queue with Update, so whichever of the two runs first delivers the waiting calls.
  void UpdateOnEndOfFrame() override {
    ++endOfFrameUpdates;
    Deliver();
  }

 private:
  void Queue(std::function<void()> call) { _queued.push_back(std::move(call)); }
  void Deliver() {
    std::vector<std::function<void()>> calls;
    // Swapping first lets a callback queue more calls without changing the vector being looped
    // over. Those new calls wait for the next update.
    calls.swap(_queued);
    for (auto& call : calls) call();
  }

  std::vector<std::function<void(std::shared_ptr<Report>)>> _creations;
  std::vector<std::function<void()>> _queued;
};

}  // namespace report_tests
