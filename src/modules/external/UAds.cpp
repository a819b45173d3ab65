/*
 * Turns the ads client's callbacks into flags that the game polls. The constructor registers the
 * single instance as a listener and starts the client; the Show methods request a placement, and
 * OnAdsFinish records how it ended. The three finished and rewarded queries then read those flags,
 * each clearing the one it reads.
 */
#include "src/modules/external/UAds.hpp"

#include "engine/core/Log.hpp"
#include "src/constants/CAd.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/AdsClientProvider.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace Modules::External {

using Constants::CAd;
using kits::ads::ShowResult;

UAds* UAds::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new UAds(); });
}

UAds::UAds() : _client(AdsClientProvider::Get()) {
  // Registered before Initialize, so that events raised during start-up already arrive here.
  _client->AddListener(this);
  Initialize();
}

UAds::~UAds() {
  _client->RemoveListener(this);
  // The flags belong to the process: a restarted app starts with none set.
  _isVideoAdFinished = false;
  _isRewardedAdFinished = false;
  _isRewarded = false;
}

void UAds::Initialize() {
  const Settings::DeploymentSettings settings = Settings::DeploymentSettings::Current();
  AdsClientProvider::Get()->Initialize(settings.adGameId, settings.adTestMode);
}

void UAds::OnAdsReady(const std::string& placementId) { engine::Log::Debug("Ad ready: " + placementId); }

void UAds::OnAdsError(const std::string& message) { engine::Log::Error(message); }

void UAds::OnAdsStart(const std::string& placementId) { engine::Log::Debug("Ad started: " + placementId); }

// The finished flag is set whatever the result, the reward only for a rewarded ad watched to its
// end: after a skipped one, IsRewardedAdFinished gives true and IsRewarded false.
void UAds::OnAdsFinish(const std::string& placementId, ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      engine::Log::Warning("The ad did not finish due to an error");
      break;
    case ShowResult::Skipped:
      engine::Log::Debug("Ad skipped");
      break;
    case ShowResult::Finished:
      if (placementId == CAd::RewardedPlacement) {
        engine::Log::Debug("Rewarded");
        _isRewarded = true;
      }
      break;
  }
  if (placementId == CAd::VideoPlacement) {
    _isVideoAdFinished = true;
  } else if (placementId == CAd::RewardedPlacement) {
    _isRewardedAdFinished = true;
  }
  Initialize();
}

bool UAds::IsVideoAdReady() { return _client->IsReady(CAd::VideoPlacement); }
bool UAds::IsRewardedAdReady() { return _client->IsReady(CAd::RewardedPlacement); }
void UAds::ShowVideoAd() { _client->Show(CAd::VideoPlacement); }
void UAds::ShowRewardedAd() { _client->Show(CAd::RewardedPlacement); }

bool UAds::IsVideoAdFinished() { return ReadAndClear(_isVideoAdFinished); }
bool UAds::IsRewardedAdFinished() { return ReadAndClear(_isRewardedAdFinished); }
bool UAds::IsRewarded() { return ReadAndClear(_isRewarded); }

// Reports an event once: the first call after it gives true, the next false, so only one place
// should poll each flag.
bool UAds::ReadAndClear(bool& flag) {
  if (!flag) return false;
  flag = false;
  return true;
}

}  // namespace Modules::External
