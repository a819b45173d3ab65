/*
 * Keeps the scores, level and game-over count; the store panel compares the total score with a
 * theme's unlock score, and the home panel shows the best one.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class IStatistics {
 public:
  virtual ~IStatistics() = default;
  virtual bool IsNewBestScore() = 0;
  virtual int GetCurrentScore() = 0;
  virtual int GetTotalScore() = 0;
  virtual int GetBestScore() = 0;
  virtual int GetGameOvers() = 0;
  virtual int GetLevel() = 0;
  virtual int IncrementAndGetScore() = 0;
  virtual void ResetScore() = 0;
  virtual void SaveScore() = 0;
  virtual void IncrementGameOvers() = 0;
  virtual void ResetGameOvers() = 0;
  virtual std::string GetEvaluation() = 0;
};

}  // namespace Modules
