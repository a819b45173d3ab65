#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/GameObject.hpp"
#include "src/modules/IAdLoader.hpp"
#include "src/modules/IRemoteSettings.hpp"
#include "src/modules/IStatistics.hpp"
#include "src/modules/internal/IAdProvider.hpp"

namespace Game {
class GameOver;
}

namespace Modules::Internal {

// The advertisement policy: a video ad at most every N game overs, the rewarded ad for a revive
// whenever one is ready, the switch that turns video ads off for good, and the per-frame watch
// that hands a watched rewarded ad back to the game-over flow.
class AdLoader final : public IAdLoader {
 public:
  static AdLoader* Instance();

  void OnUpdate() override;
  bool CanShowRewardedAd() override;
  void ShowRewardedAd() override;
  void ShowVideoAd() override;
  bool IsVideoAdShown() override;
  void NeverShowAds() override;

  // Read-only views for dumps and tests.
  bool IsNeverShowAds() const { return _isNeverShowAds; }
  IAdProvider& Provider() const { return *_adProvider; }

 private:
  AdLoader();

  static inline std::mutex LockObject;
  static inline std::atomic<AdLoader*> _instance{nullptr};

  bool _isNeverShowAds = false;
  bool _isVideoAdShown = false;
  IAdProvider* const _adProvider;
  IStatistics* const _statistics;
  IRemoteSettings* const _remoteSettings;
  // Every scene change destroys it; looked up again when needed.
  engine::Ref<Game::GameOver> _gameOver;
};

}  // namespace Modules::Internal
