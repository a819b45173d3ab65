#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "kits/analytics/IAnalyticsClient.hpp"
#include "kits/remote_config/IRemoteConfigClient.hpp"
#include "kits/user_report/IUserReportClient.hpp"

namespace Modules::External {

// The one place the adapters get their outside-service clients from. Each client is made on
// first use, from the deployment settings and the persistent data folder, and dropped when the
// app is torn down (a restart makes it again). Main thread only.
class KitClients {
 public:
  using RemoteConfigFactory = std::function<std::shared_ptr<kits::remote_config::IRemoteConfigClient>()>;
  using AnalyticsFactory = std::function<std::shared_ptr<kits::analytics::IAnalyticsClient>()>;
  using UserReportFactory = std::function<std::shared_ptr<kits::user_report::IUserReportClient>()>;

  static kits::remote_config::IRemoteConfigClient& RemoteConfig();
  static kits::analytics::IAnalyticsClient& Analytics();
  // Shared: the report adapter's per-frame routine holds it while it runs.
  static std::shared_ptr<kits::user_report::IUserReportClient> UserReport();

  // Replaces how a client is made (tests). The current client is dropped, so the next use calls
  // the factory; an empty factory restores the real client. Kept across teardowns.
  static void SetRemoteConfigFactory(RemoteConfigFactory factory);
  static void SetAnalyticsFactory(AnalyticsFactory factory);
  static void SetUserReportFactory(UserReportFactory factory);

  // A remote setting given locally (a script sets up a run): every read of the key answers it,
  // whatever the client holds, until the app is torn down. A read of another type gets the
  // caller's default, as from the client; a float read takes a whole number too.
  using LocalValue = std::variant<bool, int, float, std::string>;
  static void SetLocalRemoteSetting(const std::string& key, LocalValue value);

  // The events handed to the analytics client since the app started (from any thread), for
  // dumps and tests: the last SentKept, oldest first, so that a long session stays small;
  // `count` gets how many there were in all.
  struct SentEvent {
    std::string name;
    std::map<std::string, kits::analytics::EventParameter> parameters;
  };
  static constexpr size_t SentKept = 1000;
  static std::vector<SentEvent> SentThisRun(long long* count = nullptr);
};

}  // namespace Modules::External
