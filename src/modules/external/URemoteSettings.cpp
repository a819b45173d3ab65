/*
 * Reads tuning values from the remote-configuration client and keeps unusable numbers away from
 * the game. Each integer getter asks for its key with the built-in default, then passes the answer
 * through AtLeast, which returns either that value or the default. The map of reported values
 * serves only to limit repeated warnings.
 */
#include "src/modules/external/URemoteSettings.hpp"

#include "engine/core/Log.hpp"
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

// With least 1, a first value of 0 is stored and warned about, and a second 0 gives the default
// silently. A later -2 differs from the stored 0, so it warns again. A usable value in between
// does not clear the record.
int URemoteSettings::AtLeast(const std::string& key, int value, int least, int fallback) {
  if (value >= least) return value;
  auto [it, first] = _reported.try_emplace(key, value);
  if (first || it->second != value) {
    it->second = value;
    engine::Log::Warning("Remote settings: \"" + key + "\" is " + std::to_string(value) +
                         ", below its least usable value " + std::to_string(least) + "; the default " +
                         std::to_string(fallback) + " is used");
  }
  return fallback;
}

// Zero or fewer game overs between videos would show one after every game over.
int URemoteSettings::GetAdShowGameOvers() {
  const int value = KitClients::RemoteConfig().GetInt(CRsKey::AdShowGameOvers, CAd::DefaultAdShowGameOvers);
  return AtLeast(CRsKey::AdShowGameOvers, value, 1, CAd::DefaultAdShowGameOvers);
}

int URemoteSettings::GetLaunchesToShowRateGame() {
  const int value =
      KitClients::RemoteConfig().GetInt(CRsKey::LaunchesToShowRateGame, CProposal::DefaultLaunchesToShowRateGame);
  // Zero is accepted here, unlike for the ad cadence; only a negative number falls back.
  return AtLeast(CRsKey::LaunchesToShowRateGame, value, 0, CProposal::DefaultLaunchesToShowRateGame);
}

int URemoteSettings::GetScoreToShowRateGame() {
  const int value =
      KitClients::RemoteConfig().GetInt(CRsKey::ScoreToShowRateGame, CProposal::DefaultScoreToShowRateGame);
  return AtLeast(CRsKey::ScoreToShowRateGame, value, 0, CProposal::DefaultScoreToShowRateGame);
}

bool URemoteSettings::ShouldShowShareGameProposal() {
  // With no value for the key, the proposal stays off.
  return KitClients::RemoteConfig().GetBool(CRsKey::ShareGameProposal, false);
}

}  // namespace Modules::External
