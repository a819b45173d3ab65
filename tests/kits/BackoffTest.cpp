/*
 * Checks the retry delays of the analytics client: random within bounds that double after each
 * failure up to a cap, and back to the start after a reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "kits/analytics/Backoff.hpp"

namespace {

using kits::analytics::Backoff;
using std::chrono::milliseconds;

TEST(BackoffTest, DelaysDoubleWithJitterUpToTheCap) {
  struct Case {
    milliseconds initial;
    milliseconds max;
  };
  for (Case c : {Case{milliseconds(1000), milliseconds(300000)}, Case{milliseconds(5), milliseconds(20)},
                 Case{milliseconds(7), milliseconds(7)}, Case{milliseconds(1), milliseconds(1000)}}) {
    SCOPED_TRACE(std::to_string(c.initial.count()) + ".." + std::to_string(c.max.count()));
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
      Backoff backoff(c.initial, c.max, seed);
      milliseconds ceiling = c.initial;
      // Far more doublings than 64 bits of milliseconds could hold without the cap.
      for (int failure = 0; failure < 80; ++failure) {
        milliseconds delay = backoff.NextDelay();
        // Starting from 1000 ms, the delays lie in 500 to 1000, then 1000 to 2000, and so on up to
        // 150000 to 300000.
        EXPECT_GE(delay, ceiling / 2);
        EXPECT_LE(delay, ceiling);
        ceiling = std::min(ceiling * 2, c.max);
      }
      EXPECT_EQ(backoff.Failures(), 80);
    }
  }
}

TEST(BackoffTest, JitterSpreadsClientsAndResetStartsOver) {
  Backoff a(milliseconds(1000), milliseconds(300000), 1);
  Backoff b(milliseconds(1000), milliseconds(300000), 2);
  int differ = 0;
  for (int i = 0; i < 8; ++i) differ += a.NextDelay() != b.NextDelay();
  EXPECT_GT(differ, 0);

  a.Reset();
  EXPECT_EQ(a.Failures(), 0);
  EXPECT_LE(a.NextDelay(), milliseconds(1000));
}

}  // namespace
