/*
 * Draws each retry delay at random from the upper half of a ceiling that doubles per call until
 * Reset.
 */
#include "kits/analytics/Backoff.hpp"

#include <algorithm>

namespace kits::analytics {

// At least 1 ms, since a zero ceiling would stay zero when doubled.
Backoff::Backoff(std::chrono::milliseconds initial, std::chrono::milliseconds max, std::uint32_t seed)
    : _initial(std::max(initial, std::chrono::milliseconds(1))),
      _max(std::max(max, _initial)),
      _ceiling(_initial),
      _random(seed) {}

std::chrono::milliseconds Backoff::NextDelay() {
  std::chrono::milliseconds ceiling = _ceiling;
  ++_failures;
  // Doubling stops at the cap, so it cannot overflow.
  _ceiling = (_ceiling > _max / 2) ? _max : _ceiling * 2;
  // From 1000 with a cap of 300000, ceilings run 1000, 2000 and so on to 256000, then 300000.
  std::uniform_int_distribution<std::int64_t> jitter(ceiling.count() / 2, ceiling.count());
  return std::chrono::milliseconds(jitter(_random));
}

void Backoff::Reset() {
  _ceiling = _initial;
  _failures = 0;
}

}  // namespace kits::analytics
