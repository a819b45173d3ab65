#pragma once

namespace Modules::Internal {

// The advertisement provider as the ad loader sees it; the finished queries read and clear.
class IAdProvider {
 public:
  virtual ~IAdProvider() = default;
  virtual bool IsVideoAdReady() = 0;
  virtual bool IsRewardedAdReady() = 0;
  virtual void ShowVideoAd() = 0;
  virtual void ShowRewardedAd() = 0;
  virtual bool IsVideoAdFinished() = 0;
  virtual bool IsRewardedAdFinished() = 0;
  virtual bool IsRewarded() = 0;
};

}  // namespace Modules::Internal
