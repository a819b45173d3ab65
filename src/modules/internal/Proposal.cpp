/*
 * Decides whether to offer the player a share or a rating, and follows the answer through.
 * ShouldShowProposal picks the pending proposal and keeps it in _proposalToShow, which the answer
 * methods then act on. A decline, or an accepted rating, closes the proposal at once and for good.
 * An accepted share stays pending until OnUpdate sees that it succeeded, and is then rewarded by
 * turning video ads off.
 */
#include "src/modules/internal/Proposal.hpp"

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/CProposal.hpp"
#include "src/constants/Strings.hpp"
#include "src/game/GameOver.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/external/Android.hpp"

namespace Modules::Internal {

using Constants::CKey;
using Constants::CProposal;
using Constants::Strings;

namespace {

// A missing key reads as 0 and so counts as not set.
bool StoredFlag(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0) == 1; }

}  // namespace

Proposal* Proposal::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Proposal(); });
}

// The services are taken in the order of their declaration; the switches after them.
Proposal::Proposal()
    : _sharer(Module::GetSharer()),
      _events(Module::GetEvents()),
      _adLoader(Module::GetAdLoader()),
      _statistics(Module::GetStatistics()),
      _sceneLoader(Module::GetSceneLoader()),
      _remoteSettings(Module::GetRemoteSettings()) {
  // The remote switch is read once per run; when it is off the stored answer does not matter.
  _isNeverShowShareGameProposal =
      !_remoteSettings->ShouldShowShareGameProposal() || StoredFlag(CKey::NeverShowShareGameProposal);
  // Only the stored answer counts here; the remote limits for the rating are read at each request
  // instead.
  _isNeverShowRateGameProposal = StoredFlag(CKey::NeverShowRateGameProposal);
}

void Proposal::OnUpdate() {
  if (_isNeverShowShareGameProposal) return;
  // The sharer is asked only while an accepted share is pending.
  if (_proposalToShow != CProposal::ShareGame || !_isProposalAccepted) return;
  if (!_sharer->IsSharedSuccessfully()) return;
  _adLoader->NeverShowAds();
  // Sets the flag tested at the top of OnUpdate and clears the pending name, so the reward is
  // given once.
  NeverShowProposal();
  _events->ProposalShareGameFulfilled();
  // The game-over screen may be gone by now; then only the congratulation is skipped, as the
  // reward is already stored.
  if (Game::GameOver* gameOver = Game::GameOver::Find()) gameOver->Congratulate();
}

// Not a plain query: a true answer also makes the proposal the pending one and sends its shown
// event, so call it only when the proposal will really be displayed.
bool Proposal::ShouldShowProposal(const std::string& proposal) {
  if (proposal == CProposal::ShareGame) {
    if (_isNeverShowShareGameProposal) return false;
    if (!External::Android::Is22OrHigher()) return false;
    if (!_adLoader->IsVideoAdShown()) return false;
    _proposalToShow = CProposal::ShareGame;
    _events->ProposalShareGameShown();
    return true;
  }
  if (proposal == CProposal::RateGame) {
    if (_isNeverShowRateGameProposal) return false;
    if (!_sceneLoader->IsComeFromGame()) return false;
    // Reaching a limit is enough: with a limit of 5 launches, 4 fail and 5 pass. The total score
    // is compared in the same way.
    if (_sceneLoader->GetLaunchesCount() < _remoteSettings->GetLaunchesToShowRateGame()) return false;
    if (_statistics->GetTotalScore() < _remoteSettings->GetScoreToShowRateGame()) return false;
    _proposalToShow = CProposal::RateGame;
    _events->ProposalRateGameShown();
    return true;
  }
  return false;
}

// The flag in memory takes effect at once, the preference in later runs. An unknown name changes
// nothing.
void Proposal::NeverShowProposal(const std::string& proposal) {
  if (proposal == CProposal::ShareGame) {
    _isNeverShowShareGameProposal = true;
    engine::PlayerPrefs::SetInt(CKey::NeverShowShareGameProposal, 1);
  } else if (proposal == CProposal::RateGame) {
    _isNeverShowRateGameProposal = true;
    engine::PlayerPrefs::SetInt(CKey::NeverShowRateGameProposal, 1);
  }
}

void Proposal::NeverShowProposal() {
  // The name is passed by reference, so it may be cleared only after the call.
  NeverShowProposal(_proposalToShow);
  _proposalToShow.clear();
}

void Proposal::ProposalDeclined() {
  if (_proposalToShow == CProposal::ShareGame) {
    _events->ProposalShareGameDeclined();
  } else if (_proposalToShow == CProposal::RateGame) {
    _events->ProposalRateGameDeclined();
  }
  // Must follow the event, because it clears the name that the branches above test.
  NeverShowProposal();
}

void Proposal::ProposalAccepted() {
  _isProposalAccepted = true;
  if (_proposalToShow == CProposal::ShareGame) {
    _events->ProposalShareGameAccepted();
    // Stays on screen until the share is seen to succeed.
    _sharer->ShareGame();
  } else if (_proposalToShow == CProposal::RateGame) {
    _events->ProposalRateGameAccepted();
    // There is no result to wait for, so the rating is closed as soon as it is accepted.
    NeverShowProposal();
  }
}

// Only the share proposal has texts here; for the rating this and the three getters below return
// an empty string.
std::string Proposal::GetProposalText(const std::string& proposalToShow) {
  return proposalToShow == CProposal::ShareGame ? Strings::Get(Strings::ShareGameProposal) : std::string();
}

std::string Proposal::GetProposalDeclineText(const std::string& proposalToShow) {
  return proposalToShow == CProposal::ShareGame ? Strings::Get(Strings::ShareGameProposalDecline) : std::string();
}

std::string Proposal::GetProposalAcceptText(const std::string& proposalToShow) {
  return proposalToShow == CProposal::ShareGame ? Strings::Get(Strings::ShareGameProposalAccept) : std::string();
}

std::string Proposal::GetProposalFulfilledText(const std::string& proposalToShow) {
  return proposalToShow == CProposal::ShareGame ? Strings::Get(Strings::ShareGameProposalCongrats) : std::string();
}

}  // namespace Modules::Internal
