#include "src/modules/external/KitClients.hpp"

#include <mutex>

#include "engine/core/Application.hpp"
#include "engine/core/Lifetime.hpp"
#include "kits/analytics/AnalyticsClient.hpp"
#include "kits/remote_config/RemoteConfigClient.hpp"
#include "kits/user_report/UserReportClient.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace Modules::External {
namespace {

using kits::analytics::IAnalyticsClient;
using kits::remote_config::IRemoteConfigClient;
using kits::user_report::IUserReportClient;

std::shared_ptr<IRemoteConfigClient> MakeRemoteConfig() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::remote_config::RemoteConfigOptions options;
  options.dataFolder = engine::Application::PersistentDataPath();
  options.endpointUrl = settings.remoteSettingsUrl;
  options.caFile = settings.caFile;
  return std::make_shared<kits::remote_config::RemoteConfigClient>(std::move(options));
}

std::shared_ptr<IAnalyticsClient> MakeAnalytics() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::analytics::AnalyticsOptions options;
  options.dataFolder = engine::Application::PersistentDataPath();
  options.host = settings.analyticsHost;
  options.apiKey = settings.analyticsApiKey;
  options.caFile = settings.caFile;
  return std::make_shared<kits::analytics::AnalyticsClient>(std::move(options));
}

// Reports name the game's own version (set by the build).
std::shared_ptr<IUserReportClient> MakeUserReport() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::user_report::UserReportOptions options;
  options.dsn = settings.reportDsn;
  options.caFile = settings.caFile;
  options.appVersion = ZOBRIN_VERSION;
  options.reportSentEvent = [](bool sent) {
    KitClients::Analytics().CustomEvent("user_report_sent", {{"sent", sent ? 1 : 0}});
  };
  return std::make_shared<kits::user_report::UserReportClient>(std::move(options));
}

struct State {
  std::mutex mutex;
  KitClients::RemoteConfigFactory remoteConfigFactory;
  KitClients::AnalyticsFactory analyticsFactory;
  KitClients::UserReportFactory userReportFactory;
  std::shared_ptr<IRemoteConfigClient> remoteConfig;
  std::shared_ptr<IAnalyticsClient> analytics;
  std::shared_ptr<IUserReportClient> userReport;
  bool teardownRegistered = false;
};

State& S() {
  static State state;
  return state;
}

// Drops the clients with the app; the factories stay. Called with the mutex held.
void RegisterTeardown(State& s) {
  if (s.teardownRegistered) return;
  s.teardownRegistered = true;
  engine::Lifetime::OnTeardown([] {
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<IAnalyticsClient> analytics;
    std::shared_ptr<IUserReportClient> userReport;
    {
      std::lock_guard lock(S().mutex);
      remoteConfig.swap(S().remoteConfig);
      analytics.swap(S().analytics);
      userReport.swap(S().userReport);
      S().teardownRegistered = false;
    }
    // Outside the lock: the real clients join their worker threads here.
  });
}

template <class Client, class Factory, class Make>
Client& Obtain(std::shared_ptr<Client>& slot, const Factory& factory, Make make) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!slot) {
    std::shared_ptr<Client> made = factory ? factory() : nullptr;
    slot = made ? std::move(made) : make();
    RegisterTeardown(s);
  }
  return *slot;
}

}  // namespace

IRemoteConfigClient& KitClients::RemoteConfig() {
  return Obtain(S().remoteConfig, S().remoteConfigFactory, MakeRemoteConfig);
}

IAnalyticsClient& KitClients::Analytics() { return Obtain(S().analytics, S().analyticsFactory, MakeAnalytics); }

std::shared_ptr<IUserReportClient> KitClients::UserReport() {
  Obtain(S().userReport, S().userReportFactory, MakeUserReport);
  std::lock_guard lock(S().mutex);
  return S().userReport;
}

void KitClients::SetRemoteConfigFactory(RemoteConfigFactory factory) {
  std::shared_ptr<IRemoteConfigClient> dropped;
  std::lock_guard lock(S().mutex);
  S().remoteConfigFactory = std::move(factory);
  dropped.swap(S().remoteConfig);
}

void KitClients::SetAnalyticsFactory(AnalyticsFactory factory) {
  std::shared_ptr<IAnalyticsClient> dropped;
  std::lock_guard lock(S().mutex);
  S().analyticsFactory = std::move(factory);
  dropped.swap(S().analytics);
}

void KitClients::SetUserReportFactory(UserReportFactory factory) {
  std::shared_ptr<IUserReportClient> dropped;
  std::lock_guard lock(S().mutex);
  S().userReportFactory = std::move(factory);
  dropped.swap(S().userReport);
}

}  // namespace Modules::External
