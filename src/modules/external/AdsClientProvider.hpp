#pragma once
#include <functional>
#include <memory>

#include "kits/ads/HouseAdsOptions.hpp"
#include "kits/ads/IAdsClient.hpp"
#include "src/settings/HouseAdsSettings.hpp"

namespace Modules::External {

// Where the ad adapter gets its advertisement client: made on first use (the house network,
// configured from the deployment settings) and dropped when the app is torn down, so that a
// restart makes it again.
class AdsClientProvider {
 public:
  using Factory = std::function<std::shared_ptr<kits::ads::IAdsClient>()>;

  static std::shared_ptr<kits::ads::IAdsClient> Get();
  // Replaces how the client is made (tests). The current client is dropped, so the next use
  // calls the factory; an empty factory restores the house network. Kept across teardowns.
  static void SetFactory(Factory factory);
  // The house network's options for the game's two placements.
  static kits::ads::HouseAdsOptions HouseAdsOptionsFrom(const Settings::HouseAdsSettings& settings);
};

}  // namespace Modules::External
