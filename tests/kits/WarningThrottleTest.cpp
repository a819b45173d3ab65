/*
 * Checks the warning throttle with invented times passed to Warn, so ten-minute intervals need no
 * waiting. The log counts add up over the whole test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.hpp"
#include "kits/analytics/WarningThrottle.hpp"

namespace {

using engine::LogLevel;
using kits::analytics::WarningThrottle;
using std::chrono::minutes;

TEST(WarningThrottleTest, LetsOneWarningThroughPerIntervalAndCountsTheRest) {
  engine::LogCapture log;
  WarningThrottle throttle(minutes(10));
  auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);

  throttle.Warn("upload failed", start);
  throttle.Warn("upload failed", start + minutes(1));
  throttle.Warn("upload failed", start + minutes(9));
  EXPECT_EQ(log.Count(LogLevel::Warning, "upload failed"), 1);

  // Exactly ten minutes is enough to pass. The two held back are the calls at minutes 1 and 9.
  throttle.Warn("upload failed", start + minutes(10));
  EXPECT_EQ(log.Count(LogLevel::Warning, "upload failed"), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "2 similar warnings held back"), 1);

  // Nothing was held back after minute 10, so the summary count stays at 1.
  throttle.Warn("upload failed", start + minutes(30));
  EXPECT_EQ(log.Count(LogLevel::Warning, "upload failed"), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning, "held back"), 1);
}

}  // namespace
