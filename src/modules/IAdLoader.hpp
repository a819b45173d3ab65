/*
 * Declares the contract for rewarded and video ads; the registry ticks it through OnUpdate every
 * frame.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class IAdLoader {
 public:
  virtual ~IAdLoader() = default;
  virtual void OnUpdate() = 0;
  virtual bool CanShowRewardedAd() = 0;
  virtual void ShowRewardedAd() = 0;
  virtual void ShowVideoAd() = 0;
  virtual bool IsVideoAdShown() = 0;
  virtual void NeverShowAds() = 0;
};

}  // namespace Modules
