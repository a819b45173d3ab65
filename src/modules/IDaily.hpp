#pragma once
#include <cstdint>
#include <string>

namespace Modules {

// The daily challenge: one stem for everyone on each UTC date, with its own best score and a
// streak of consecutive days played.
class IDaily {
 public:
  virtual ~IDaily() = default;
  // Today's UTC date, "YYYY-MM-DD".
  virtual std::string GetToday() = 0;
  // The seed of today's stem.
  virtual std::uint64_t GetTodaySeed() = 0;
  // Whether the games of the play scene are daily games (chosen on the home panel).
  virtual bool IsDailyGame() = 0;
  virtual void SetDailyGame(bool daily) = 0;
  // Today's best daily score (0 before the first daily game of the day).
  virtual int GetDailyBest() = 0;
  // Consecutive UTC days with a daily game, counting today or yesterday; 0 once a day is missed.
  virtual int GetStreak() = 0;
  // Whether the last daily game that ended beat the day's best.
  virtual bool IsNewDailyBest() = 0;
  // A daily game began (its first tap).
  virtual void DailyGameStarted() = 0;
  // A daily game ended with `score`: keeps the day's best and the streak.
  virtual void SaveDailyScore(int score) = 0;
};

}  // namespace Modules
