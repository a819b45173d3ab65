/*
 * Wraps one generator, built from random_device on first use; every draw or reseed changes the
 * sequence for all callers.
 */
#include "engine/core/Random.hpp"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}
}  // namespace

int Random::Between(int minInclusive, int maxInclusive) {
  // Needs minInclusive <= maxInclusive. The mapping is the standard library's, so results for one
  // seed can differ between libraries.
  std::uniform_int_distribution<int> dist(minInclusive, maxInclusive);
  return dist(Generator());
}

std::uint64_t Random::NextSeed() { return Generator()(); }

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }
void Random::SeedFromEntropy() { Generator().seed(std::random_device{}()); }

}  // namespace engine
