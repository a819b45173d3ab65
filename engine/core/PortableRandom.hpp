#pragma once
#include <cstdint>

namespace engine {

// A seeded generator whose numbers are the same with every compiler and standard library
// (xoshiro256** seeded through splitmix64, and a mapping of our own instead of a std::
// distribution), so that a seed means the same sequence on the desktop, Android and the web.
class PortableRandom {
 public:
  explicit PortableRandom(std::uint64_t seed = 0) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t Next();
  // Uniform integer in [minInclusive, maxInclusive], without modulo bias.
  int Between(int minInclusive, int maxInclusive);

  // One splitmix64 step: a good 64-bit mix of a number, also for making seeds from values.
  static std::uint64_t Mix(std::uint64_t value);

 private:
  std::uint64_t _s[4] = {};
};

}  // namespace engine
