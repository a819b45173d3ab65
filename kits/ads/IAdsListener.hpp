#pragma once
#include <string>

#include "kits/ads/ShowResult.hpp"

namespace kits::ads {

// What the advertisement client reports. Every call arrives on the main thread, in the frame
// step, never from inside a call into the client.
class IAdsListener {
 public:
  virtual ~IAdsListener() = default;
  // The placement has an ad loaded and can be shown.
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsStart(const std::string& placementId) = 0;
  // Exactly one per show request, also for a request that could not be shown (Failed).
  virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

}  // namespace kits::ads
