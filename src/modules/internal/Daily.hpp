#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "src/modules/IDaily.hpp"
#include "src/modules/IEvents.hpp"

namespace Modules::Internal {

// Today's date and seed, the day's best and the streak (kept in the store), and whether the
// play scene runs daily games (memory only).
class Daily final : public IDaily {
 public:
  static Daily* Instance();

  std::string GetToday() override;
  std::uint64_t GetTodaySeed() override;
  bool IsDailyGame() override;
  void SetDailyGame(bool daily) override;
  int GetDailyBest() override;
  int GetStreak() override;
  bool IsNewDailyBest() override;
  void DailyGameStarted() override;
  void SaveDailyScore(int score) override;

  // Makes "today" a fixed date (--date, for tests and support); an empty text is the clock's
  // UTC date again. False for a text that is not a date.
  static bool SetDateOverride(const std::string& date);

 private:
  Daily();
  int Today();

  bool _isDailyGame = false;
  bool _isNewDailyBest = false;
  IEvents* _events = nullptr;

  static inline std::optional<int> _dateOverride;
  static inline std::mutex LockObject;
  static inline std::atomic<Daily*> _instance{nullptr};
};

}  // namespace Modules::Internal
