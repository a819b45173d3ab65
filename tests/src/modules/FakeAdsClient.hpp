#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kits/ads/IAdsClient.hpp"

namespace ads_tests {

// A scriptable advertisement client: readiness per placement is set by the test, every call is
// recorded, and callbacks go to the listeners through the main-thread queue, as a real client's.
class FakeAdsClient final : public kits::ads::IAdsClient {
 public:
  void AddListener(kits::ads::IAdsListener* listener) override;
  void RemoveListener(kits::ads::IAdsListener* listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return !initializations.empty(); }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

  // Script.
  void SetReady(const std::string& placementId, bool ready) { _ready[placementId] = ready; }
  // When set, every show ends at once (in the next main-thread run) with this result.
  std::optional<kits::ads::ShowResult> autoFinish;
  // Shown placements stay ready (an ad network that always has the next ad).
  bool alwaysReady = false;
  void Finish(const std::string& placementId, kits::ads::ShowResult result);
  void Ready(const std::string& placementId);
  void Error(const std::string& message);

  // Record.
  std::vector<std::pair<std::string, bool>> initializations;
  std::vector<std::string> shows;
  int ShowCount(const std::string& placementId) const;
  int ListenerCount() const { return static_cast<int>(_listeners.size()); }

 private:
  void Deliver(std::function<void(kits::ads::IAdsListener&)> call);
  std::map<std::string, bool> _ready;
  std::vector<kits::ads::IAdsListener*> _listeners;
};

}  // namespace ads_tests
