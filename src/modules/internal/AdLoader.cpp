#include "src/modules/internal/AdLoader.hpp"

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/game/GameOver.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/UAds.hpp"

namespace Modules::Internal {

using Constants::CKey;

AdLoader* AdLoader::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new AdLoader(); });
}

// The members are initialised in declaration order, which is the order of construction here.
AdLoader::AdLoader()
    : _isNeverShowAds(engine::PlayerPrefs::GetInt(CKey::NeverShowAds, 0) == 1),
      _adProvider(External::UAds::Instance()),
      _statistics(Module::GetStatistics()),
      _remoteSettings(Module::GetRemoteSettings()) {}

void AdLoader::OnUpdate() {
  if (_adProvider->IsRewardedAdFinished()) {
    if (!_gameOver.IsAlive()) _gameOver.Reset(Game::GameOver::Find());
    // Read the reward even without a game-over screen, so that it cannot be taken for the
    // reward of a later ad.
    const bool rewarded = _adProvider->IsRewarded();
    if (Game::GameOver* gameOver = _gameOver.Get()) {
      if (rewarded) gameOver->Revive();
      gameOver->CheckRevive();
    }
  }
  if (_adProvider->IsVideoAdFinished()) _isVideoAdShown = true;
}

bool AdLoader::CanShowRewardedAd() { return _adProvider->IsRewardedAdReady(); }

void AdLoader::ShowRewardedAd() { _adProvider->ShowRewardedAd(); }

void AdLoader::ShowVideoAd() {
  if (_isNeverShowAds) return;
  const int gameOvers = _statistics->GetGameOvers();
  const int needed = _remoteSettings->GetAdShowGameOvers();
  // At least that many since the last reset, not a multiple of it.
  if (gameOvers < needed) return;
  if (!_adProvider->IsVideoAdReady()) return;
  _adProvider->ShowVideoAd();
  _statistics->ResetGameOvers();
}

bool AdLoader::IsVideoAdShown() { return _isVideoAdShown; }

void AdLoader::NeverShowAds() {
  _isNeverShowAds = true;
  engine::PlayerPrefs::SetInt(CKey::NeverShowAds, 1);
}

}  // namespace Modules::Internal
