#pragma once
#include <cstdint>

namespace engine {

// The engine's shared random generator. Seeded from entropy at start; only tests and the
// app's --seed flag seed it.
class Random {
 public:
  // Uniform integer in [minInclusive, maxInclusive].
  static int Between(int minInclusive, int maxInclusive);
  // 64 raw bits, for seeding a generator of its own.
  static std::uint64_t NextSeed();
  static void Seed(std::uint64_t seed);
  static void SeedFromEntropy();
};

}  // namespace engine
