#pragma once
#include <chrono>
#include <cstdint>
#include <random>

namespace kits::analytics {

// Exponential backoff with jitter: the n-th delay in a row lies in [d/2, d] with
// d = min(initial * 2^(n-1), max), so clients that failed together do not retry together.
class Backoff {
 public:
  Backoff(std::chrono::milliseconds initial, std::chrono::milliseconds max, std::uint32_t seed);

  std::chrono::milliseconds NextDelay();
  void Reset();
  int Failures() const { return _failures; }

 private:
  std::chrono::milliseconds _initial;
  std::chrono::milliseconds _max;
  std::chrono::milliseconds _ceiling;
  int _failures = 0;
  std::mt19937 _random;
};

}  // namespace kits::analytics
