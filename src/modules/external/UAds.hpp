#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "kits/ads/IAdsClient.hpp"
#include "kits/ads/IAdsListener.hpp"
#include "src/modules/internal/IAdProvider.hpp"

namespace Modules::External {

// The one place that talks to the advertisement client: it answers the ad loader's readiness
// queries and show requests, and turns the client's end-of-ad callbacks into flags that the ad
// loader reads (and clears) once per frame.
class UAds final : public kits::ads::IAdsListener, public Internal::IAdProvider {
 public:
  static UAds* Instance();
  ~UAds() override;

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsStart(const std::string& placementId) override;
  void OnAdsFinish(const std::string& placementId, kits::ads::ShowResult result) override;

  bool IsVideoAdReady() override;
  bool IsRewardedAdReady() override;
  void ShowVideoAd() override;
  void ShowRewardedAd() override;
  bool IsVideoAdFinished() override;
  bool IsRewardedAdFinished() override;
  bool IsRewarded() override;

 private:
  UAds();
  static void Initialize();
  static bool ReadAndClear(bool& flag);

  static inline std::mutex LockObject;
  static inline std::atomic<UAds*> _instance{nullptr};
  // Latches, not counters: two ends before one query are reported once.
  static inline bool _isVideoAdFinished = false;
  static inline bool _isRewardedAdFinished = false;
  static inline bool _isRewarded = false;

  std::shared_ptr<kits::ads::IAdsClient> _client;
};

}  // namespace Modules::External
