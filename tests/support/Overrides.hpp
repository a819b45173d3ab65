#pragma once
#include <memory>

#include "engine/audio/AudioSource.hpp"
#include "kits/ads/IAdsClient.hpp"
#include "kits/analytics/IAnalyticsClient.hpp"
#include "kits/remote_config/IRemoteConfigClient.hpp"
#include "kits/user_report/IUserReportClient.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace testing_support {

// The process-wide test seams that outlive Engine::Shutdown (kit clients and their wraps, ad client, audio
// output, deployment settings), set through one object that puts every one of them back to the
// product's own when it goes, whether this test set it or not, so no fake leaks into the next
// test. Declare it after what it points at (an audio output member), so it goes first.
class Overrides {
 public:
  Overrides() = default;
  ~Overrides() { Restore(); }
  Overrides(const Overrides&) = delete;
  Overrides& operator=(const Overrides&) = delete;

  // nullptr: the real client again.
  void UseRemoteConfig(std::shared_ptr<kits::remote_config::IRemoteConfigClient> client) {
    Modules::External::KitClients::SetRemoteConfigFactory(Always(std::move(client)));
  }
  void UseRemoteConfigFactory(Modules::External::KitClients::RemoteConfigFactory factory) {
    Modules::External::KitClients::SetRemoteConfigFactory(std::move(factory));
  }
  void UseAnalytics(std::shared_ptr<kits::analytics::IAnalyticsClient> client) {
    Modules::External::KitClients::SetAnalyticsFactory(Always(std::move(client)));
  }
  void UseUserReport(std::shared_ptr<kits::user_report::IUserReportClient> client) {
    Modules::External::KitClients::SetUserReportFactory(Always(std::move(client)));
  }
  void UseAds(std::shared_ptr<kits::ads::IAdsClient> client) {
    Modules::External::AdsClientProvider::SetFactory(Always(std::move(client)));
  }
  // nullptr: silent.
  void UseAudioOutput(engine::AudioOutput* output) { engine::AudioSource::SetOutput(output); }
  void UseSettings(Settings::DeploymentSettings settings) {
    Settings::DeploymentSettings::SetCurrent(std::move(settings));
  }

  static void Restore() {
    Modules::External::KitClients::SetRemoteConfigFactory({});
    Modules::External::KitClients::SetAnalyticsFactory({});
    Modules::External::KitClients::SetUserReportFactory({});
    Modules::External::KitClients::SetRemoteConfigWrap({});
    Modules::External::KitClients::SetAnalyticsWrap({});
    Modules::External::AdsClientProvider::SetFactory({});
    engine::AudioSource::SetOutput(nullptr);
    Settings::DeploymentSettings::SetCurrent({});
  }

 private:
  // A factory handing out this client; an empty one (the real client) for nullptr.
  template <class Client>
  static std::function<std::shared_ptr<Client>()> Always(std::shared_ptr<Client> client) {
    if (!client) return {};
    return [client] { return client; };
  }
};

}  // namespace testing_support
