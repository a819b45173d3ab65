#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "src/modules/IEvents.hpp"

namespace Modules::External {

// The game's analytics events, each sent through the analytics client; what becomes of an
// event is the client's business and never reaches the game.
class UEvents final : public IEvents {
 public:
  static UEvents* Instance();

  void GameShare() override;
  void ScoreShare() override;
  void ProposalShareGameShown() override;
  void ProposalShareGameDeclined() override;
  void ProposalShareGameAccepted() override;
  void ProposalShareGameFulfilled() override;
  void ProposalRateGameShown() override;
  void ProposalRateGameDeclined() override;
  void ProposalRateGameAccepted() override;
  void InGameRated(int rate) override;
  void AppStoreOpened(const std::string& storeName) override;
  void ReportWriteIntended() override;
  void ReportCanceled() override;
  void ReportSubmitted() override;
  void ScoreReached(int score) override;
  void DailyStarted() override;
  void DailyEnded(int score, int streak) override;

 private:
  UEvents();

  static inline std::mutex LockObject;
  static inline std::atomic<UEvents*> _instance{nullptr};
};

}  // namespace Modules::External
