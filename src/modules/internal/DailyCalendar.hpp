#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Modules::Internal {

// The daily challenge's days: UTC calendar dates as day numbers, and the stem seed of each,
// in integer arithmetic only, so that every platform agrees on both.
class DailyCalendar {
 public:
  // Days since 1970-01-01 of a "YYYY-MM-DD" date (a real one, years 1970 to 9999).
  static std::optional<int> ParseDate(const std::string& date);
  static std::string FormatDate(int day);
  // The stem seed of a day: the same everywhere, from the date alone.
  static std::uint64_t SeedOfDay(int day);
};

}  // namespace Modules::Internal
