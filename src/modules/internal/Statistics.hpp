#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "src/modules/IEvents.hpp"
#include "src/modules/IStatistics.hpp"

namespace Modules::Internal {

// Score of the game in progress, best and lifetime scores (kept in the store), game overs
// since the last video advertisement (memory only), level and praise text.
class Statistics final : public IStatistics {
 public:
  static Statistics* Instance();

  bool IsNewBestScore() override;
  int GetCurrentScore() override;
  int GetTotalScore() override;
  int GetBestScore() override;
  int GetGameOvers() override;
  int GetLevel() override;
  int IncrementAndGetScore() override;
  void ResetScore() override;
  void SaveScore() override;
  void IncrementGameOvers() override;
  void ResetGameOvers() override;
  std::string GetEvaluation() override;

 private:
  Statistics();

  bool _isNewBestScore = false;
  int _totalScore = 0;
  int _bestScore = 0;
  int _currentScore = 0;
  int _gameOvers = 0;
  IEvents* _events = nullptr;

  static inline std::mutex LockObject;
  static inline std::atomic<Statistics*> _instance{nullptr};
};

}  // namespace Modules::Internal
