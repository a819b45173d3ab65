#pragma once

namespace Settings {

// The desktop stand-in for the advertisement network, which shows the game's own ads.
struct HouseAdsSettings {
  // Share of load requests that end with an ad ready, 0 to 1.
  float fillRate = 1.0f;
  float loadSeconds = 2.0f;
  float videoSeconds = 15.0f;
  // When a (non-rewarded) video may be skipped.
  float videoSkipAfterSeconds = 5.0f;
  float rewardedSeconds = 15.0f;

  bool operator==(const HouseAdsSettings&) const = default;
};

}  // namespace Settings
