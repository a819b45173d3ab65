/*
 * Keeps one shared advertisement client, made on the first Get by the set factory or, without one,
 * as the house network client. A single mutex guards the factory, the client and the teardown
 * flag, so simultaneous first calls share one client. After a teardown or SetFactory the next Get
 * makes a new client, while callers still holding the old pointer keep that one alive.
 */
#include "src/modules/external/AdsClientProvider.hpp"

#include <mutex>

#include "engine/core/Lifetime.hpp"
#include "kits/ads/HouseAdsClient.hpp"
#include "src/constants/CAd.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace Modules::External {
namespace {

struct State {
  std::mutex mutex;
  AdsClientProvider::Factory factory;
  std::shared_ptr<kits::ads::IAdsClient> client;
  bool teardownRegistered = false;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

std::shared_ptr<kits::ads::IAdsClient> AdsClientProvider::Get() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  if (s.client) return s.client;
  // The factory runs under the lock, so it must not call Get or SetFactory. A null result is not
  // kept: the next Get tries again.
  s.client = s.factory ? s.factory()
                       : std::make_shared<kits::ads::HouseAdsClient>(
                             HouseAdsOptionsFrom(Settings::DeploymentSettings::Current().houseAds));
  if (!s.teardownRegistered) {
    s.teardownRegistered = true;
    engine::Lifetime::OnTeardown([] {
      State& st = GetState();
      // Declared before the guard and so destroyed after it: the client's destructor runs with the
      // mutex already released. SetFactory does the same.
      std::shared_ptr<kits::ads::IAdsClient> gone;
      std::lock_guard guard(st.mutex);
      gone = std::move(st.client);
      st.teardownRegistered = false;
    });
  }
  return s.client;
}

void AdsClientProvider::SetFactory(Factory factory) {
  State& s = GetState();
  std::shared_ptr<kits::ads::IAdsClient> gone;
  std::lock_guard lock(s.mutex);
  s.factory = std::move(factory);
  gone = std::move(s.client);
}

kits::ads::HouseAdsOptions AdsClientProvider::HouseAdsOptionsFrom(const Settings::HouseAdsSettings& settings) {
  kits::ads::HouseAdsOptions options;
  options.fillRate = settings.fillRate;
  options.loadSeconds = settings.loadSeconds;
  // The interstitial may be skipped after a while; the rewarded ad may be closed at any time,
  // but only watching it to the end earns the reward.
  options.placements = {
      {Constants::CAd::VideoPlacement, settings.videoSeconds, settings.videoSkipAfterSeconds},
      {Constants::CAd::RewardedPlacement, settings.rewardedSeconds, 0.0f},
  };
  return options;
}

}  // namespace Modules::External
