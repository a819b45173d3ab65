/*
 * Hands out one lazily made client each for remote config, analytics and user reports, all kept in
 * a single State behind one mutex. The accessors go through Obtain, which fills an empty slot from
 * the installed factory or else from the matching Make function, and registers the teardown that
 * empties the slots again. Remote config reads can pass through a layer that answers locally given
 * keys first. Analytics events pass through a layer that notes them in a run log with a mutex of
 * its own. Where both mutexes are needed, State's is taken first.
 */
#include "src/modules/external/KitClients.hpp"

#include <deque>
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

// The settings are read when the client is made, so one made after a teardown takes the values
// current by then.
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

// The client as the game reads it while some settings are given locally: those answer first.
class WithLocalSettings final : public IRemoteConfigClient {
 public:
  // Keeps a reference to the map, not a copy, so settings added later are seen at once and the map
  // has to outlive this object.
  explicit WithLocalSettings(const std::map<std::string, KitClients::LocalValue>& local) : _local(local) {}
  // Must come before the first read of a key that is not local, since _client starts out null;
  // RemoteConfig calls it each time it hands this object out.
  void Wrap(IRemoteConfigClient& client) { _client = &client; }

  int GetInt(const std::string& key, int defaultValue) const override {
    // A key found locally never reaches the client, even when its type does not fit: a local 2.5f
    // read through GetInt gives defaultValue.
    if (auto* v = Local(key)) return Read<int>(*v, defaultValue);
    return _client->GetInt(key, defaultValue);
  }
  bool GetBool(const std::string& key, bool defaultValue) const override {
    if (auto* v = Local(key)) return Read<bool>(*v, defaultValue);
    return _client->GetBool(key, defaultValue);
  }
  float GetFloat(const std::string& key, float defaultValue) const override {
    // A local int 3 reads as 3.0f here, while a local bool or string still falls to defaultValue
    // through Read.
    if (auto* v = Local(key))
      return std::holds_alternative<int>(*v) ? static_cast<float>(std::get<int>(*v)) : Read<float>(*v, defaultValue);
    return _client->GetFloat(key, defaultValue);
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) const override {
    if (auto* v = Local(key)) return Read<std::string>(*v, defaultValue);
    return _client->GetString(key, defaultValue);
  }

 private:
  const KitClients::LocalValue* Local(const std::string& key) const {
    auto it = _local.find(key);
    return it == _local.end() ? nullptr : &it->second;
  }
  template <class T>
  static T Read(const KitClients::LocalValue& v, T defaultValue) {
    return std::holds_alternative<T>(v) ? std::get<T>(v) : defaultValue;
  }

  const std::map<std::string, KitClients::LocalValue>& _local;
  IRemoteConfigClient* _client = nullptr;
};
// Reports name the game's own version (set by the build).
std::shared_ptr<IUserReportClient> MakeUserReport() {
  Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  kits::user_report::UserReportOptions options;
  options.dsn = settings.reportDsn;
  options.caFile = settings.caFile;
  options.appVersion = ZOBRIN_VERSION;
  // Looks the analytics client up when the report event fires, so the report client keeps no
  // analytics client alive. Analytics() locks State's mutex, so this must not run on a thread that
  // already holds it.
  options.reportSentEvent = [](bool sent) {
    KitClients::Analytics().CustomEvent("user_report_sent", {{"sent", sent ? 1 : 0}});
  };
  return std::make_shared<kits::user_report::UserReportClient>(std::move(options));
}

// What the game hands the analytics client, noted on its way through.
struct RunLog {
  std::mutex mutex;
  std::deque<KitClients::SentEvent> events;
  long long count = 0;
};

RunLog& Log() {
  static RunLog log;
  return log;
}

class LoggedAnalytics final : public IAnalyticsClient {
 public:
  explicit LoggedAnalytics(std::shared_ptr<IAnalyticsClient> client) : _client(std::move(client)) {}
  // Notes the event, then forwards it. The inner block ends first, so the log's mutex is free
  // again while the wrapped client works.
  void CustomEvent(const std::string& name,
                   const std::map<std::string, kits::analytics::EventParameter>& parameters) override {
    {
      RunLog& log = Log();
      std::lock_guard lock(log.mutex);
      log.events.push_back({name, parameters});
      // Once 1000 events are kept, event 1001 pushes out the oldest, while count goes on to 1001.
      if (log.events.size() > KitClients::SentKept) log.events.pop_front();
      ++log.count;
    }
    _client->CustomEvent(name, parameters);
  }

 private:
  std::shared_ptr<IAnalyticsClient> _client;
};

struct State {
  std::mutex mutex;
  KitClients::RemoteConfigFactory remoteConfigFactory;
  KitClients::AnalyticsFactory analyticsFactory;
  KitClients::UserReportFactory userReportFactory;
  std::shared_ptr<IRemoteConfigClient> remoteConfig;
  std::shared_ptr<IAnalyticsClient> analytics;
  std::map<std::string, KitClients::LocalValue> localRemoteSettings;
  WithLocalSettings withLocalSettings{localRemoteSettings};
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
    // Declared outside the locked block: the swaps move the clients here, and their destructors
    // run only after the mutex is released.
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<IAnalyticsClient> analytics;
    std::shared_ptr<IUserReportClient> userReport;
    {
      std::lock_guard lock(S().mutex);
      remoteConfig.swap(S().remoteConfig);
      analytics.swap(S().analytics);
      S().localRemoteSettings.clear();
      {
        std::lock_guard logLock(Log().mutex);
        Log().events.clear();
        Log().count = 0;
      }
      userReport.swap(S().userReport);
      // Lets the next client or local setting register a teardown again, for the app's next run.
      S().teardownRegistered = false;
    }
    // Outside the lock: the real clients join their worker threads here.
  });
}

// Returns the client in the slot, making it first if the slot is empty. The mutex is not recursive
// and stays held while the client is made, so neither a factory nor a client's constructor may
// call back into the accessors.
template <class Client, class Factory, class Make>
Client& Obtain(std::shared_ptr<Client>& slot, const Factory& factory, Make make) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!slot) {
    std::shared_ptr<Client> made = factory ? factory() : nullptr;
    // A factory that returns null counts like no factory: the real client is made.
    slot = made ? std::move(made) : make();
    // Every event goes through the run's log.
    if constexpr (std::is_same_v<Client, IAnalyticsClient>) slot = std::make_shared<LoggedAnalytics>(std::move(slot));
    RegisterTeardown(s);
  }
  return *slot;
}

}  // namespace

// Gives the bare client while no local setting exists, else the shared layer, pointed afresh at
// the current client. Fetch the reference anew for each use: a teardown or a new factory drops the
// client behind it.
IRemoteConfigClient& KitClients::RemoteConfig() {
  IRemoteConfigClient& client = Obtain(S().remoteConfig, S().remoteConfigFactory, MakeRemoteConfig);
  if (S().localRemoteSettings.empty()) return client;
  S().withLocalSettings.Wrap(client);
  return S().withLocalSettings;
}

void KitClients::SetLocalRemoteSetting(const std::string& key, LocalValue value) {
  std::lock_guard lock(S().mutex);
  S().localRemoteSettings[key] = std::move(value);
  // Needed even when no client was ever made, or the local settings would outlive the app's run.
  RegisterTeardown(S());
}

IAnalyticsClient& KitClients::Analytics() { return Obtain(S().analytics, S().analyticsFactory, MakeAnalytics); }

std::shared_ptr<IUserReportClient> KitClients::UserReport() {
  Obtain(S().userReport, S().userReportFactory, MakeUserReport);
  // Obtain has released the mutex by now, so it can be locked again to copy the shared pointer.
  std::lock_guard lock(S().mutex);
  return S().userReport;
}

std::vector<KitClients::SentEvent> KitClients::SentThisRun(long long* count) {
  RunLog& log = Log();
  std::lock_guard lock(log.mutex);
  // Read under the same lock as the copy below, so the total and the list belong to the same
  // moment.
  if (count) *count = log.count;
  return {log.events.begin(), log.events.end()};
}

void KitClients::SetRemoteConfigFactory(RemoteConfigFactory factory) {
  // Declared before the lock, so it is destroyed after the unlock: if this was the last owner, the
  // old client shuts down without holding the mutex. The other two setters rely on the same order.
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
