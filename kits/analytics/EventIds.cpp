/*
 * Builds and checks UUID text and formats times. The id makers fill 16 bytes from a time, random
 * words or hashes, stamp the version and variant bits over them, and pass the result to Format.
 * Nothing is stored here; the random generator belongs to the caller and advances with each id
 * drawn from it.
 */
#include "kits/analytics/EventIds.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace kits::analytics {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::string Format(const Bytes& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0f];
  }
  return text;
}

// Each byte picks its bits by its own index, not by its distance from `from`: byte 6 takes bits 48
// to 55 of `high`, byte 8 the lowest bits of `low`. Starting at 6 therefore uses only the top 16
// bits of `high`.
void Fill(Bytes& bytes, std::size_t from, std::uint64_t high, std::uint64_t low) {
  for (std::size_t i = from; i < 16; ++i) {
    std::uint64_t word = i < 8 ? high : low;
    bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i % 8)));
  }
}

Bytes V7(std::int64_t unixMs, std::uint64_t high, std::uint64_t low) {
  Bytes bytes{};
  auto ms = static_cast<std::uint64_t>(unixMs < 0 ? 0 : unixMs);
  // Highest byte first, so that sorting the text sorts by time: 0x0123456789ab starts the id as
  // 01234567-89ab.
  for (int i = 0; i < 6; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ms >> (8 * (5 - i)));
  Fill(bytes, 6, high, low);
  // The stamps must follow Fill, which writes these bytes too. The third group then starts with 7
  // and the fourth with 8, 9, a or b.
  bytes[6] = static_cast<std::uint8_t>(0x70 | (bytes[6] & 0x0f));
  bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3f));
  return bytes;
}

// FNV-1a: stable across builds and platforms, unlike std::hash.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (char ch : text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would hash differently from
    // one platform to another.
    hash ^= static_cast<unsigned char>(ch);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string EventIds::UuidV7(std::int64_t unixMs, std::mt19937_64& random) {
  std::uint64_t high = random();
  std::uint64_t low = random();
  return Format(V7(unixMs, high, low));
}

std::string EventIds::UuidV7FromSeed(std::int64_t unixMs, std::string_view seed) {
  // Two starting values give two different words; with one, bytes 14 and 15 would repeat the hash
  // bits used for 6 and 7.
  return Format(V7(unixMs, Fnv1a(seed, 0xcbf29ce484222325ULL), Fnv1a(seed, 0x84222325cbf29ce4ULL)));
}

std::string EventIds::UuidV4(std::mt19937_64& random) {
  Bytes bytes{};
  Fill(bytes, 0, random(), random());
  bytes[6] = static_cast<std::uint8_t>(0x40 | (bytes[6] & 0x0f));
  bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3f));
  return Format(bytes);
}

// Checks the form only, not version or variant; upper-case digits are refused.
bool EventIds::IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? ch != '-' : !((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

std::string EventIds::Rfc3339(std::int64_t unixMs) {
  unixMs = std::clamp<std::int64_t>(unixMs, 0, kMaxRfc3339UnixMs);
  auto seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
  return text;
}

}  // namespace kits::analytics
