/*
 * Builds the clients for remote configuration, analytics, scores and user reports, and keeps them
 * in one mutex-guarded state. Each getter goes through Obtain, which returns the kept client or
 * makes, optionally wraps and stores a new one. The setters go through Replace, which changes a
 * factory or wrap and empties the matching slot, so the change takes effect at the next request.
 * The first client made also registers a teardown that empties all four slots but leaves factories
 * and wraps in place.
 */
#include "src/modules/external/KitClients.hpp"

#include <mutex>
#include <type_traits>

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
  // The settings are read when the client is made, so a later change to them reaches only the next
  // client.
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

std::shared_ptr<kits::scores::IScoresClient> MakeScores() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::scores::ScoresOptions options;
  options.dataFolder = engine::Application::PersistentDataPath();
  options.baseUrl = settings.scoresUrl;
  options.caFile = settings.caFile;
  return std::make_shared<kits::scores::ScoresClient>(std::move(options));
}

// Reports name the game's own version (set by the build).
std::shared_ptr<IUserReportClient> MakeUserReport() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::user_report::UserReportOptions options;
  options.dsn = settings.reportDsn;
  // Exactly "event" selects Event; any other value, an empty or misspelled one included, gives
  // Feedback.
  options.reportItem =
      settings.reportItem == "event" ? kits::user_report::ReportItem::Event : kits::user_report::ReportItem::Feedback;
  options.caFile = settings.caFile;
  options.appVersion = ZOBRIN_VERSION;
  // The callback asks for the analytics client when it runs rather than capturing one now, so it
  // still works after that client was replaced. Analytics() takes the state's mutex, which is held
  // while this function runs, so the callback must not be called during construction.
  options.reportSentEvent = [](bool sent) {
    KitClients::Analytics().CustomEvent("user_report_sent", {{"sent", sent ? 1 : 0}});
  };
  return std::make_shared<kits::user_report::UserReportClient>(std::move(options));
}

// The mutex guards every field here. An empty slot means the client is made on next use; an empty
// factory or wrap means none is set.
struct State {
  std::mutex mutex;
  KitClients::RemoteConfigFactory remoteConfigFactory;
  KitClients::AnalyticsFactory analyticsFactory;
  KitClients::UserReportFactory userReportFactory;
  std::shared_ptr<IRemoteConfigClient> remoteConfig;
  std::shared_ptr<IAnalyticsClient> analytics;
  KitClients::RemoteConfigWrap remoteConfigWrap;
  KitClients::AnalyticsWrap analyticsWrap;
  std::shared_ptr<IUserReportClient> userReport;
  std::shared_ptr<kits::scores::IScoresClient> scores;
  bool teardownRegistered = false;
};

// A function-local static is constructed at the first call, so the state is ready however early
// another static object asks for a client.
State& S() {
  static State state;
  return state;
}

// Drops the clients with the app; the factories stay. Called with the mutex held.
void RegisterTeardown(State& s) {
  if (s.teardownRegistered) return;
  s.teardownRegistered = true;
  engine::Lifetime::OnTeardown([] {
    // These locals take over the clients under the lock and release them when the lambda ends,
    // after the inner block has freed the mutex.
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<IAnalyticsClient> analytics;
    std::shared_ptr<IUserReportClient> userReport;
    std::shared_ptr<kits::scores::IScoresClient> scores;
    {
      std::lock_guard lock(S().mutex);
      remoteConfig.swap(S().remoteConfig);
      analytics.swap(S().analytics);
      userReport.swap(S().userReport);
      scores.swap(S().scores);
      // Reset together with the slots, so the first client made after a restart registers a
      // teardown of its own.
      S().teardownRegistered = false;
    }
    // Outside the lock: the real clients join their worker threads here.
  });
}

// The client of `slot`, made on first use: by the factory if one is set and makes one, else
// for real, then wrapped if a wrap is set (nullptr: the client has no wrap).
template <class Client, class Factory, class Make, class Wrap>
Client& Obtain(std::shared_ptr<Client>& slot, const Factory& factory, Make make, const Wrap& wrap) {
  State& s = S();
  // The mutex is not recursive and stays held through factory, make and wrap, so none of them may
  // call back into KitClients.
  std::lock_guard lock(s.mutex);
  if (!slot) {
    std::shared_ptr<Client> made = factory ? factory() : nullptr;
    slot = made ? std::move(made) : make();
    // For a client without a wrap the type of nullptr removes this branch at compile time, since
    // nullptr could not be called.
    if constexpr (!std::is_null_pointer_v<Wrap>) {
      // A wrap must return a client: its result replaces the slot and is dereferenced below.
      if (wrap) slot = wrap(std::move(slot));
    }
    RegisterTeardown(s);
  }
  // The reference stays good only until a teardown or a setter empties the slot, so callers should
  // ask again rather than keep it.
  return *slot;
}

// Replaces a setting of the state and drops the client it shapes; the client goes outside the
// lock (a real one joins its worker thread).
template <class Client, class Setting>
void Replace(std::shared_ptr<Client>& slot, Setting& setting, Setting value) {
  // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
  // released first and the old client goes after it.
  std::shared_ptr<Client> dropped;
  std::lock_guard lock(S().mutex);
  setting = std::move(value);
  dropped.swap(slot);
}

}  // namespace

IRemoteConfigClient& KitClients::RemoteConfig() {
  return Obtain(S().remoteConfig, S().remoteConfigFactory, MakeRemoteConfig, S().remoteConfigWrap);
}

IAnalyticsClient& KitClients::Analytics() {
  return Obtain(S().analytics, S().analyticsFactory, MakeAnalytics, S().analyticsWrap);
}

std::shared_ptr<IUserReportClient> KitClients::UserReport() {
  // Called only to make sure the slot is filled. Obtain has released the mutex on return, so the
  // lock below can be taken to copy the shared pointer.
  Obtain(S().userReport, S().userReportFactory, MakeUserReport, nullptr);
  std::lock_guard lock(S().mutex);
  return S().userReport;
}

kits::scores::IScoresClient& KitClients::Scores() {
  // Scores has no replaceable factory. The empty function makes Obtain go straight to MakeScores;
  // a bare nullptr would not compile, because Obtain contains a call to the factory.
  return Obtain(S().scores, std::function<std::shared_ptr<kits::scores::IScoresClient>()>(), MakeScores, nullptr);
}

void KitClients::SetRemoteConfigFactory(RemoteConfigFactory factory) {
  Replace(S().remoteConfig, S().remoteConfigFactory, std::move(factory));
}

void KitClients::SetAnalyticsFactory(AnalyticsFactory factory) {
  Replace(S().analytics, S().analyticsFactory, std::move(factory));
}

void KitClients::SetUserReportFactory(UserReportFactory factory) {
  Replace(S().userReport, S().userReportFactory, std::move(factory));
}

void KitClients::SetRemoteConfigWrap(RemoteConfigWrap wrap) {
  Replace(S().remoteConfig, S().remoteConfigWrap, std::move(wrap));
}

void KitClients::SetAnalyticsWrap(AnalyticsWrap wrap) { Replace(S().analytics, S().analyticsWrap, std::move(wrap)); }

}  // namespace Modules::External
