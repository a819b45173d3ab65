#pragma once
#include <functional>
#include <memory>

#include "kits/analytics/IAnalyticsClient.hpp"
#include "kits/remote_config/IRemoteConfigClient.hpp"
#include "kits/scores/ScoresClient.hpp"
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
  // The daily boards (does nothing without the scoresUrl setting).
  static kits::scores::IScoresClient& Scores();

  // Replaces how a client is made (tests). The current client is dropped, so the next use calls
  // the factory; an empty factory restores the real client. Kept across teardowns.
  static void SetRemoteConfigFactory(RemoteConfigFactory factory);
  static void SetAnalyticsFactory(AnalyticsFactory factory);
  static void SetUserReportFactory(UserReportFactory factory);

  // Puts a wrapper around the remote-configuration or analytics client as it is made, so that
  // something can watch or answer for what passes through (scripted runs: src/tools). The
  // current client is dropped, so the next use wraps; an empty wrap leaves clients as made.
  // Kept across teardowns.
  using RemoteConfigWrap = std::function<std::shared_ptr<kits::remote_config::IRemoteConfigClient>(
      std::shared_ptr<kits::remote_config::IRemoteConfigClient>)>;
  using AnalyticsWrap = std::function<std::shared_ptr<kits::analytics::IAnalyticsClient>(
      std::shared_ptr<kits::analytics::IAnalyticsClient>)>;
  static void SetRemoteConfigWrap(RemoteConfigWrap wrap);
  static void SetAnalyticsWrap(AnalyticsWrap wrap);
};

}  // namespace Modules::External
