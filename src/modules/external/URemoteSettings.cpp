/*
 * Answers each tuning question by asking the remote-configuration client for a key and passing the
 * default to fall back on. As nothing is cached, two calls in one run can give different values if
 * the client's values change in between. A caller that needs a steady value must keep its own
 * copy.
 */
#include "src/modules/external/URemoteSettings.hpp"

#include "src/constants/CAd.hpp"
#include "src/constants/CProposal.hpp"
#include "src/constants/CRsKey.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Modules::External {

using Constants::CAd;
using Constants::CProposal;
using Constants::CRsKey;

URemoteSettings* URemoteSettings::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new URemoteSettings(); });
}

// Made at start-up so that the client starts its fetch as early as possible.
URemoteSettings::URemoteSettings() { KitClients::RemoteConfig(); }

int URemoteSettings::GetAdShowGameOvers() {
  return KitClients::RemoteConfig().GetInt(CRsKey::AdShowGameOvers, CAd::DefaultAdShowGameOvers);
}

int URemoteSettings::GetLaunchesToShowRateGame() {
  return KitClients::RemoteConfig().GetInt(CRsKey::LaunchesToShowRateGame, CProposal::DefaultLaunchesToShowRateGame);
}

int URemoteSettings::GetScoreToShowRateGame() {
  return KitClients::RemoteConfig().GetInt(CRsKey::ScoreToShowRateGame, CProposal::DefaultScoreToShowRateGame);
}

bool URemoteSettings::ShouldShowShareGameProposal() {
  // The fallback is false, so the share proposal stays off unless the configuration turns it on.
  return KitClients::RemoteConfig().GetBool(CRsKey::ShareGameProposal, false);
}

}  // namespace Modules::External
