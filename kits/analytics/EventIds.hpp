#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace kits::analytics {

// Identifiers and times in the forms the capture API takes.
class EventIds {
 public:
  // RFC 9562 version 7: the unix time in ms in the first 48 bits, then random bits, so ids sort
  // by time and a retried event keeps its id.
  static std::string UuidV7(std::int64_t unixMs, std::mt19937_64& random);
  // A version 7 id whose "random" bits come from `seed`: the same inputs give the same id.
  static std::string UuidV7FromSeed(std::int64_t unixMs, std::string_view seed);
  // RFC 9562 version 4 (all random), for the install id.
  static std::string UuidV4(std::mt19937_64& random);
  // Lower-case 8-4-4-4-12 hexadecimal form.
  static bool IsUuid(std::string_view text);

  // The last moment RFC 3339 can write: 9999-12-31T23:59:59.999Z.
  static constexpr std::int64_t kMaxRfc3339UnixMs = 253402300799999;
  // RFC 3339 in UTC with milliseconds: 2026-12-24T00:08:02.123Z. Times before 1970 or past the
  // last are clamped.
  static std::string Rfc3339(std::int64_t unixMs);
};

}  // namespace kits::analytics
