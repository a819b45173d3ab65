#pragma once
#include <string>

#include "kits/ads/IAdsListener.hpp"

namespace kits::ads {

// The advertisement service as the game uses it: placements identified by text, each either
// ready to show or not. Main thread only; nothing here blocks.
class IAdsClient {
 public:
  virtual ~IAdsClient() = default;
  // Listeners are not owned; a listener must be removed before it goes away. Adding one twice
  // has no effect.
  virtual void AddListener(IAdsListener* listener) = 0;
  virtual void RemoveListener(IAdsListener* listener) = 0;
  // Starts loading the game's placements. A later call with the same game identifier changes
  // nothing; a client initialised once keeps its first identifier.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows the placement's ad; the outcome arrives as OnAdsFinish (Failed when it is not ready).
  virtual void Show(const std::string& placementId) = 0;
};

}  // namespace kits::ads
