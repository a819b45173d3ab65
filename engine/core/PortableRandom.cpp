/*
 * Produces repeatable numbers from four 64-bit state words: Seed fills them through Mix, Next
 * advances them, and Between maps draws to a range.
 */
#include "engine/core/PortableRandom.hpp"

namespace engine {
namespace {
constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
constexpr std::uint64_t Golden = 0x9e3779b97f4a7c15ULL;
}  // namespace

std::uint64_t PortableRandom::Mix(std::uint64_t value) {
  std::uint64_t z = value + Golden;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

void PortableRandom::Seed(std::uint64_t seed) {
  // Consecutive splitmix64 outputs; never all zero, which xoshiro cannot leave.
  std::uint64_t x = seed;
  for (std::uint64_t& s : _s) {
    s = Mix(x);
    x += Golden;
  }
}

std::uint64_t PortableRandom::Next() {
  const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
  const std::uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 45);
  return result;
}

int PortableRandom::Between(int minInclusive, int maxInclusive) {
  // A single-value or reversed range returns without a draw, so the sequence does not advance.
  if (maxInclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, so the full int span gives 2^32 instead of overflowing. For a
  // range of 6, UINT64_MAX % 6 is 3: the top four values are drawn again, leaving each remainder
  // equally likely.
  const std::uint64_t range =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
  // Draws at or above the largest multiple of the range are thrown away.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(x % range));
}

}  // namespace engine
