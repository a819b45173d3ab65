#include "src/modules/external/UReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Modules::External {
namespace {

using kits::user_report::UserReport;

kits::user_report::UserReportConfiguration Configuration() {
  kits::user_report::UserReportConfiguration configuration;
  configuration.maximumEventCount = 100;
  configuration.maximumMeasureCount = 300;
  configuration.framesPerMeasure = 60;
  configuration.maximumScreenshotCount = 0;
  configuration.metricsGatheringMode = kits::user_report::MetricsGatheringMode::Automatic;
  return configuration;
}

std::string Format(const std::string& pattern, const std::string& value) {
  std::string text = pattern;
  static const std::string placeholder = "{0}";
  if (std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace

UReport* UReport::Instance() { return _instance.Get(); }

// A later adapter replaces the record. The registry caches the adapter it first hands out, so
// the adapter's object must outlive scene loads.
void UReport::Awake() {
  _instance.Reset(this);
  engine::GameObject* root = &GetGameObject();
  while (root->Parent()) root = root->Parent();
  engine::GameObject::DontDestroyOnLoad(root);
}

void UReport::Start() {
  // The engine's UI event dispatcher is always present; nothing to add for it here.
  std::shared_ptr<kits::user_report::IUserReportClient> client = KitClients::UserReport();
  client->Configure(Configuration());
  // Announces the project to the service, once per adapter start; the answer does not matter.
  const std::string service = client->ServiceUrl();
  if (!service.empty()) {
    client->Post(service + Format(PingUrlTemplate, client->ProjectIdentifier()), "application/json", "\"Ping\"",
                 [](double, double) {}, [](bool, const std::string&) {});
  }
}

void UReport::Update() {
  std::shared_ptr<kits::user_report::IUserReportClient> client = KitClients::UserReport();
  client->SetSelfReporting(isSelfReporting);
  client->SetSendEventsToAnalytics(sendEventsToAnalytic);
  _updater.Reset(std::move(client));
  StartCoroutine(_updater.Run());
}

void UReport::CreateUserReport() {
  if (_isCreatingUserReport) return;
  _isCreatingUserReport = true;
  // The client delivers in this component's per-frame drive; the handle guards against a
  // report arriving after this adapter went.
  engine::Ref<UReport> self(this);
  KitClients::UserReport()->CreateUserReport([self](std::shared_ptr<UserReport> report) {
    if (UReport* adapter = self.Get()) adapter->OnReportCreated(std::move(report));
  });
}

void UReport::OnReportCreated(std::shared_ptr<UserReport> report) {
  if (report->projectIdentifier.empty()) {
    engine::Log::Warning(
        "User report: the project identifier is not set; set up the report service (reportDsn in the "
        "deployment settings) or give a project identifier when the client is configured");
  }
  std::string platform = "Unknown";
  std::string version = "0.0";
  for (const kits::user_report::NamedValue& entry : report->deviceMetadata) {
    if (entry.name == "Platform") {
      platform = entry.value;
    } else if (entry.name == "Version") {
      version = entry.value;
    }
  }
  report->dimensions.push_back({"Platform.Version", platform + "." + version});
  _isCreatingUserReport = false;
  CurrentUserReport = std::move(report);
}

void UReport::SubmitUserReport(const std::string& subject, const std::string& category,
                               const std::string& description, const std::string& email,
                               std::function<void(const std::string&)> state, std::function<void(bool)> result) {
  if (_isSubmitting || !CurrentUserReport) return;
  _isSubmitting = true;
  UserReport& report = *CurrentUserReport;
  report.summary = subject;
  report.dimensions.push_back({"Category", category});
  report.fields.push_back({"Category", category});
  report.fields.push_back({"Description", description});
  if (!email.empty()) report.fields.push_back({"E-mail", email});

  engine::Ref<UReport> self(this);
  KitClients::UserReport()->SendUserReport(
      CurrentUserReport,
      [state = std::move(state)](double upload, double) {
        if (state) state(FormatPercent(upload, engine::Application::GetSystemLanguage()));
      },
      [self, result = std::move(result)](bool sent, const std::shared_ptr<UserReport>&) {
        // Reaches its own caller even after a cancel.
        if (result) result(sent);
        if (UReport* adapter = self.Get()) {
          adapter->CurrentUserReport.reset();
          adapter->_isSubmitting = false;
        }
      });
}

void UReport::CancelUserReport() {
  _isSubmitting = false;
  CurrentUserReport.reset();
}

std::string UReport::FormatPercent(double fraction, engine::SystemLanguage culture) {
  // Rounded half away from zero on the exact decimal value of the fraction (as the percent
  // format does), not on a product that floating point already rounded: 0.12345 is 12.35 %.
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.20f", std::isfinite(fraction) ? std::fabs(fraction) : 0.0);
  std::string digits(exact);
  std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string decimals = digits.substr(point + 1);
  // Times 100: two decimals move in front of the point.
  whole += decimals.substr(0, 2);
  bool roundUp = decimals.size() > 4 && decimals[4] >= '5';
  std::string kept = whole + decimals.substr(2, 2);
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  std::string integer = kept.substr(0, kept.size() - 2);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  const bool russian = culture == engine::SystemLanguage::Russian;
  const bool negative = fraction < 0 && kept.find_first_not_of('0') != std::string::npos;
  return std::string(negative ? "-" : "") + integer + (russian ? "," : ".") + kept.substr(kept.size() - 2) +
         (russian ? "\u00A0%" : "%");
}

}  // namespace Modules::External
