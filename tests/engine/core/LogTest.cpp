#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace {

using engine::Log;
using engine::LogLine;

// A sink made late gets the newest earlier lines first, oldest first and no more than the log
// keeps, then each new line once: none twice, none in both lists.
TEST(LogTest, ALateSinkGetsTheNewestEarlierLinesThenOnlyNewOnes) {
  Log::SetStderrEnabled(false);
  const int written = static_cast<int>(Log::RecentLines) + 40;
  for (int i = 0; i < written; ++i) {
    Log::Write(i % 2 ? engine::LogLevel::Warning : engine::LogLevel::Debug, "line " + std::to_string(i));
  }
  std::vector<LogLine> earlier;
  std::vector<LogLine> later;
  int id = Log::AddSinkWithRecent([&](const LogLine& line) { earlier.push_back(line); },
                                  [&](const LogLine& line) { later.push_back(line); });
  Log::Error("after");
  Log::RemoveSink(id);
  Log::Error("gone");
  Log::SetStderrEnabled(true);

  ASSERT_EQ(earlier.size(), Log::RecentLines);
  EXPECT_EQ(earlier.front().message, "line 40");
  EXPECT_EQ(earlier.front().level, engine::LogLevel::Debug);
  EXPECT_EQ(earlier.back().message, "line " + std::to_string(written - 1));
  EXPECT_EQ(earlier.back().level, engine::LogLevel::Warning);
  EXPECT_LE(earlier.front().unixMs, earlier.back().unixMs);
  EXPECT_GT(earlier.front().unixMs, 1'600'000'000'000);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].message, "after");
  EXPECT_EQ(later[0].level, engine::LogLevel::Error);
}

}  // namespace
