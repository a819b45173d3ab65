/*
 * Checks the event queue that lives both in memory and in a file of one JSON line per event. The
 * tests append events, remove accepted ones and load the file again, then compare the queue's
 * counters with the lines on disk. Byte limits are exact multiples of the fixed event size, or one
 * byte less, so the number of events that fit is known in advance.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kits/analytics/Outbox.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using kits::analytics::Outbox;

// Builds a queue entry padded with spaces before the closing brace, where JSON ignores them. For
// seq 0 the text has 20 characters, so 9 spaces bring it to 29. The number may have at most 10
// digits, or the unsigned subtraction below would wrap around.
Outbox::Entry Event(std::int64_t seq) {
  // Every line is 30 bytes with its line feed, so limits are easy to count.
  std::string line = R"({"name":"e","seq":)" + std::to_string(seq) + "}";
  line.insert(line.size() - 1, std::string(29 - line.size(), ' '));
  return {seq, line};
}

class OutboxTest : public ::testing::Test {
 protected:
  // Reads the file itself instead of asking the queue, so a change made in memory alone is
  // noticed. getline strips the line feed, which makes the lines comparable to Entry::line.
  std::vector<std::string> FileLines() const {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::vector<std::string> Lines(const std::vector<Outbox::Entry>& entries) {
    std::vector<std::string> lines;
    for (const auto& e : entries) lines.push_back(e.line);
    return lines;
  }

  testing_support::TempDir dir;
  std::string path = dir.File("outbox.jsonl");
};

TEST_F(OutboxTest, AppendKeepsTheNewestWithinTheLimitAndTheFileMatches) {
  Outbox outbox(path, 90);  // three events
  ASSERT_EQ(outbox.Load().error, "");
  std::string error;
  std::size_t dropped = 0;
  // Five events need 150 bytes and 90 are allowed, so the fourth and fifth append each push out
  // the oldest one.
  for (int seq = 0; seq < 5; ++seq) dropped += outbox.Append({Event(seq)}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(dropped, 2u);
  EXPECT_EQ(outbox.Count(), 3u);
  EXPECT_EQ(outbox.Bytes(), 90u);
  // The next number follows the last event appended, not the number of events still held.
  EXPECT_EQ(outbox.NextSeq(), 5);
  EXPECT_EQ(FileLines(), (std::vector<std::string>{Event(2).line, Event(3).line, Event(4).line}));
}

TEST_F(OutboxTest, AnEventLargerThanTheWholeLimitIsDropped) {
  // One byte less than an event with its line feed, so the line feed counts towards the limit.
  Outbox outbox(path, 29);
  outbox.Load();
  std::string error;
  EXPECT_EQ(outbox.Append({Event(0)}, error), 1u);
  EXPECT_EQ(outbox.Count(), 0u);
  EXPECT_TRUE(FileLines().empty());
}

TEST_F(OutboxTest, RemoveThroughDropsTheAcceptedHeadAndReloadSeesTheRest) {
  {
    Outbox outbox(path, 1000);
    outbox.Load();
    std::string error;
    outbox.Append({Event(0), Event(1), Event(2), Event(3)}, error);
    // The bound is inclusive: events 0 and 1 go, 2 and 3 stay.
    ASSERT_TRUE(outbox.RemoveThrough(1, error)) << error;
    EXPECT_EQ(Lines(outbox.Peek(10)), (std::vector<std::string>{Event(2).line, Event(3).line}));
    EXPECT_EQ(outbox.NextSeq(), 4);
  }
  Outbox reloaded(path, 1000);
  auto result = reloaded.Load();
  EXPECT_EQ(result.kept, 2u);
  EXPECT_EQ(result.dropped, 0u);
  EXPECT_EQ(Lines(reloaded.Peek(1)), (std::vector<std::string>{Event(2).line}));
  // The new object knows just the file, so 4 comes from the highest number stored there, which is
  // 3.
  EXPECT_EQ(reloaded.NextSeq(), 4);
}

TEST_F(OutboxTest, LoadTrimsAFileLargerThanTheLimitToItsNewestEvents) {
  {
    Outbox big(path, 1000);
    big.Load();
    std::string error;
    big.Append({Event(0), Event(1), Event(2), Event(3)}, error);
  }
  // Two of the four stored events fit into 60 bytes. Load rewrites the file too, as the last check
  // shows.
  Outbox small(path, 60);
  auto result = small.Load();
  EXPECT_EQ(result.kept, 2u);
  EXPECT_EQ(result.dropped, 2u);
  EXPECT_EQ(FileLines(), (std::vector<std::string>{Event(2).line, Event(3).line}));
}

// Sequence numbers that no client counting up from 0 writes: kept, the count continuing from the
// highest would overflow once the next event is added.
TEST_F(OutboxTest, LoadDropsEventsWithSequenceNumbersOutOfRange) {
  {
    std::ofstream out(path);
    // The rows hold the largest signed 64-bit value, the largest unsigned one, and a negative one.
    // The valid event comes last, so a bad line must not end the loading.
    out << R"({"name":"top","seq":9223372036854775807})" << "\n"
        << R"({"name":"beyond","seq":18446744073709551615})" << "\n"
        << R"({"name":"negative","seq":-1})" << "\n"
        << Event(4).line << "\n";
  }
  Outbox outbox(path, 1000);
  auto result = outbox.Load();
  EXPECT_EQ(result.kept, 1u);
  EXPECT_EQ(result.dropped, 3u);
  EXPECT_EQ(outbox.NextSeq(), 5);
  std::string error;
  outbox.Append({Event(outbox.NextSeq())}, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(FileLines(), (std::vector<std::string>{Event(4).line, Event(5).line}));
}

}  // namespace
