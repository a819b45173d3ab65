/*
 * Decides by a string key whether a proposal is due and supplies its texts. ProposalDeclined and
 * ProposalAccepted take no key, so the call itself does not say which proposal was answered.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class IProposal {
 public:
  virtual ~IProposal() = default;
  virtual void OnUpdate() = 0;
  virtual bool ShouldShowProposal(const std::string& proposal) = 0;
  virtual void NeverShowProposal(const std::string& proposal) = 0;
  virtual void ProposalDeclined() = 0;
  virtual void ProposalAccepted() = 0;
  virtual std::string GetProposalText(const std::string& proposalToShow) = 0;
  virtual std::string GetProposalDeclineText(const std::string& proposalToShow) = 0;
  virtual std::string GetProposalAcceptText(const std::string& proposalToShow) = 0;
  virtual std::string GetProposalFulfilledText(const std::string& proposalToShow) = 0;
};

}  // namespace Modules
