/*
 * Names the moments the game reports for analytics, one call per moment, so that callers need no
 * knowledge of how an event is sent. Every call returns nothing, so a caller cannot learn from it
 * whether the event went out.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class IEvents {
 public:
  virtual ~IEvents() = default;
  virtual void GameShare() = 0;
  virtual void ScoreShare() = 0;
  virtual void ProposalShareGameShown() = 0;
  virtual void ProposalShareGameDeclined() = 0;
  virtual void ProposalShareGameAccepted() = 0;
  virtual void ProposalShareGameFulfilled() = 0;
  virtual void ProposalRateGameShown() = 0;
  virtual void ProposalRateGameDeclined() = 0;
  virtual void ProposalRateGameAccepted() = 0;
  virtual void InGameRated(int rate) = 0;
  virtual void AppStoreOpened(const std::string& storeName) = 0;
  virtual void ReportWriteIntended() = 0;
  virtual void ReportCanceled() = 0;
  virtual void ReportSubmitted() = 0;
  virtual void ScoreReached(int score) = 0;
  virtual void DailyStarted() = 0;
  // Carries both numbers of one ended daily game, so the caller needs the streak at hand as well
  // as the score.
  virtual void DailyEnded(int score, int streak) = 0;
};

}  // namespace Modules
