/*
 * Keeps the daily challenge's records in the player prefs, all judged against one day number that
 * comes from the UTC clock or from the static override. Dates are stored as text and compared with
 * today on reading, so an outdated best or streak reads as 0 without being erased. Saving a score
 * updates both records and then reports the finished game to the events module.
 */
#include "src/modules/internal/Daily.hpp"

#include <chrono>

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"
#include "src/modules/internal/DailyCalendar.hpp"

namespace Modules::Internal {

using Constants::CKey;
using engine::PlayerPrefs;

Daily* Daily::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Daily(); });
}

Daily::Daily() : _events(Module::GetEvents()) {}

bool Daily::SetDateOverride(const std::string& date) {
  if (date.empty()) {
    _dateOverride.reset();
    return true;
  }
  // A text that does not parse leaves the previous override in place.
  std::optional<int> day = DailyCalendar::ParseDate(date);
  if (!day) return false;
  _dateOverride = day;
  return true;
}

int Daily::Today() {
  if (_dateOverride) return *_dateOverride;
  using namespace std::chrono;
  // Plain division truncates toward zero, so one second before the epoch would land on day 0; the
  // shifted form gives (-1 - 86399) / 86400 = -1.
  const auto seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  // Floor division: the UTC day of the clock.
  return static_cast<int>(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
}

std::string Daily::GetToday() { return DailyCalendar::FormatDate(Today()); }
std::uint64_t Daily::GetTodaySeed() { return DailyCalendar::SeedOfDay(Today()); }
bool Daily::IsDailyGame() { return _isDailyGame; }
void Daily::SetDailyGame(bool daily) { _isDailyGame = daily; }
bool Daily::IsNewDailyBest() { return _isNewDailyBest; }

int Daily::GetDailyBest() {
  if (PlayerPrefs::GetString(CKey::DailyBestDate, "") != GetToday()) return 0;
  return PlayerPrefs::GetInt(CKey::DailyBest, 0);
}

int Daily::GetStreak() {
  std::optional<int> last = DailyCalendar::ParseDate(PlayerPrefs::GetString(CKey::DailyLastDay, ""));
  // A stored day later than today, possible after the clock or the override moved back, also
  // counts as no streak.
  const int today = Today();
  // A streak lives while its last day is today or yesterday.
  if (!last || *last > today || today - *last > 1) return 0;
  return PlayerPrefs::GetInt(CKey::DailyStreak, 0);
}

void Daily::DailyGameStarted() { _events->DailyStarted(); }

void Daily::SaveDailyScore(int score) {
  const int today = Today();
  const std::string todayText = DailyCalendar::FormatDate(today);
  PlayerPrefs::Batch batch;
  const int best = GetDailyBest();
  // Needed beside the comparison: a first score of 0 does not beat the best of 0, yet it must
  // still replace the older day's record.
  const bool firstToday = PlayerPrefs::GetString(CKey::DailyBestDate, "") != todayText;
  _isNewDailyBest = score > best;
  if (firstToday || score > best) {
    PlayerPrefs::SetInt(CKey::DailyBest, score);
    PlayerPrefs::SetString(CKey::DailyBestDate, todayText);
  }
  std::optional<int> last = DailyCalendar::ParseDate(PlayerPrefs::GetString(CKey::DailyLastDay, ""));
  // Read before the last day is overwritten below. A streak of 4 ending yesterday becomes 5, a
  // lapsed one reads 0 and restarts at 1, and a second game today leaves it unchanged.
  int streak = GetStreak();
  if (!last || *last != today) {
    streak = streak > 0 ? streak + 1 : 1;
    PlayerPrefs::SetInt(CKey::DailyStreak, streak);
    PlayerPrefs::SetString(CKey::DailyLastDay, todayText);
  }
  _events->DailyEnded(score, streak);
}

}  // namespace Modules::Internal
