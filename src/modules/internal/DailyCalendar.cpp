/*
 * Converts between date texts and day numbers counted from 1970-01-01, and turns a day number into
 * a seed. Parsing checks the layout, the digits and the calendar before converting, while
 * formatting runs the inverse conversion.
 */
#include "src/modules/internal/DailyCalendar.hpp"

#include <cstdio>

#include "engine/core/PortableRandom.hpp"

namespace Modules::Internal {

namespace {

// Civil calendar to day numbers and back (proleptic Gregorian), with integer arithmetic only,
// so every platform agrees on the day.
int DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int z, int& y, int& m, int& d) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // Takes out the leap days counted so far before dividing by 365; otherwise the last days of an
  // era would spill into a year too many.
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

std::optional<int> DailyCalendar::ParseDate(const std::string& date) {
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
  // The leap day is allowed only here: 2024-02-29 passes, 2023-02-29 gives no value.
  if (d > MonthDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  return DaysFromCivil(y, m, d);
}

std::string DailyCalendar::FormatDate(int day) {
  int y = 0, m = 0, d = 0;
  CivilFromDays(day, y, m, d);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::uint64_t DailyCalendar::SeedOfDay(int day) {
  // Widened through a signed type first, so the conversion is well defined for negative days too.
  return engine::PortableRandom::Mix(DailySalt ^ static_cast<std::uint64_t>(static_cast<std::int64_t>(day)));
}

}  // namespace Modules::Internal
