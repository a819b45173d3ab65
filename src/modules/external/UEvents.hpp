#pragma once
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "kits/analytics/IAnalyticsClient.hpp"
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

  struct SentEvent {
    std::string name;
    std::map<std::string, kits::analytics::EventParameter> parameters;
  };
  // The last events this run handed to the analytics client, oldest first, and how many it
  // handed over in all (read-only, for dumps and tests). A long session keeps only the last
  // SentKept, so that memory stays flat.
  static constexpr size_t SentKept = 1000;
  const std::deque<SentEvent>& SentThisRun() const { return _sent; }
  long long SentCount() const { return _sentCount; }

 private:
  UEvents();
  void Send(const std::string& name, const std::map<std::string, kits::analytics::EventParameter>& parameters = {});

  std::deque<SentEvent> _sent;
  long long _sentCount = 0;

  static inline std::mutex LockObject;
  static inline std::atomic<UEvents*> _instance{nullptr};
};

}  // namespace Modules::External
