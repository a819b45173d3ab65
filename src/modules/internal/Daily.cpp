#include "src/modules/internal/Daily.hpp"

#include <chrono>
#include <cstdio>

#include "engine/core/PortableRandom.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"

namespace Modules::Internal {

using Constants::CKey;
using engine::PlayerPrefs;

namespace {

// Civil calendar to day numbers and back (proleptic Gregorian), with integer arithmetic only,
// so every platform agrees on the day.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int z, int& y, int& m, int& d) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// Mixed into the day number, so that the daily seeds are not the seeds --seed gives.
constexpr std::uint64_t DailySalt = 0x7a6f6272696e2d64ULL;

}  // namespace

Daily* Daily::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Daily(); });
}

Daily::Daily() : _events(Module::GetEvents()) {}

std::optional<int> Daily::ParseDate(const std::string& date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (date[i] < '0' || date[i] > '9') return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (date[i] - '0');
    return v;
  };
  const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > MonthDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  return DaysFromCivil(y, m, d);
}

std::string Daily::FormatDate(int day) {
  int y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::uint64_t Daily::SeedOfDay(int day) {
  return engine::PortableRandom::Mix(DailySalt ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(day)));
}

bool Daily::SetDateOverride(const std::string& date) {
  if (date.empty()) {
    _dateOverride.reset();
    return true;
  }
  std::optional<int> day = ParseDate(date);
  if (!day) return false;
  _dateOverride = day;
  return true;
}

int Daily::Today() {
  if (_dateOverride) return *_dateOverride;
  using namespace std::chrono;
  const auto seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  // Floor division: the UTC day of the clock.
  return static_cast<int>(seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
}

std::string Daily::GetToday() { return FormatDate(Today()); }
std::uint64_t Daily::GetTodaySeed() { return SeedOfDay(Today()); }
bool Daily::IsDailyGame() { return _isDailyGame; }
void Daily::SetDailyGame(bool daily) { _isDailyGame = daily; }
bool Daily::IsNewDailyBest() { return _isNewDailyBest; }

int Daily::GetDailyBest() {
  if (PlayerPrefs::GetString(CKey::DailyBestDate, "") != GetToday()) return 0;
  return PlayerPrefs::GetInt(CKey::DailyBest, 0);
}

int Daily::GetStreak() {
  std::optional<int> last = ParseDate(PlayerPrefs::GetString(CKey::DailyLastDay, ""));
  const int today = Today();
  // A streak lives while its last day is today or yesterday.
  if (!last || *last > today || today - *last > 1) return 0;
  return PlayerPrefs::GetInt(CKey::DailyStreak, 0);
}

void Daily::DailyGameStarted() { _events->DailyStarted(); }

void Daily::SaveDailyScore(int score) {
  const int today = Today();
  const std::string todayText = FormatDate(today);
  PlayerPrefs::Batch batch;
  const int best = GetDailyBest();
  const bool firstToday = PlayerPrefs::GetString(CKey::DailyBestDate, "") != todayText;
  _isNewDailyBest = score > best;
  if (firstToday || score > best) {
    PlayerPrefs::SetInt(CKey::DailyBest, score);
    PlayerPrefs::SetString(CKey::DailyBestDate, todayText);
  }
  std::optional<int> last = ParseDate(PlayerPrefs::GetString(CKey::DailyLastDay, ""));
  int streak = GetStreak();
  if (!last || *last != today) {
    streak = streak > 0 ? streak + 1 : 1;
    PlayerPrefs::SetInt(CKey::DailyStreak, streak);
    PlayerPrefs::SetString(CKey::DailyLastDay, todayText);
  }
  _events->DailyEnded(score, streak);
}

}  // namespace Modules::Internal
