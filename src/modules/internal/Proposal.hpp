#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "src/modules/IAdLoader.hpp"
#include "src/modules/IEvents.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/IRemoteSettings.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/IStatistics.hpp"

namespace Modules::Internal {

// The game's two offers, "SHARE_GAME" (share it and video ads stop for good) and "RATE_GAME":
// when to make them, which one is on screen, the player's answer, and the per-frame watch that
// fulfils an accepted share-game offer once the share succeeded.
class Proposal final : public IProposal {
 public:
  static Proposal* Instance();

  void OnUpdate() override;
  bool ShouldShowProposal(const std::string& proposal) override;
  void NeverShowProposal(const std::string& proposal) override;
  void ProposalDeclined() override;
  void ProposalAccepted() override;
  std::string GetProposalText(const std::string& proposalToShow) override;
  std::string GetProposalDeclineText(const std::string& proposalToShow) override;
  std::string GetProposalAcceptText(const std::string& proposalToShow) override;
  std::string GetProposalFulfilledText(const std::string& proposalToShow) override;

  // Read-only views for dumps and tests (ShouldShowProposal records what it offers).
  const std::string& ProposalToShow() const { return _proposalToShow; }
  bool IsProposalAccepted() const { return _isProposalAccepted; }
  bool IsNeverShowShareGameProposal() const { return _isNeverShowShareGameProposal; }
  bool IsNeverShowRateGameProposal() const { return _isNeverShowRateGameProposal; }

 private:
  Proposal();
  // Retires the offer on screen.
  void NeverShowProposal();

  static inline std::mutex LockObject;
  static inline std::atomic<Proposal*> _instance{nullptr};

  bool _isNeverShowRateGameProposal = false;
  bool _isNeverShowShareGameProposal = false;
  // Empty: nothing on screen.
  std::string _proposalToShow;
  bool _isProposalAccepted = false;
  ISharer* const _sharer;
  IEvents* const _events;
  IAdLoader* const _adLoader;
  IStatistics* const _statistics;
  ISceneLoader* const _sceneLoader;
  IRemoteSettings* const _remoteSettings;
};

}  // namespace Modules::Internal
