/*
 * Feeds a LineReader through a pipe and checks how it splits the bytes into lines and when it
 * stops waiting for more.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/LineReader.hpp"

namespace {

using engine::LineReader;

class LineReaderTest : public ::testing::Test {
 protected:
  LineReaderTest() { EXPECT_EQ(pipe(_fds), 0); }
  ~LineReaderTest() override {
    close(_fds[0]);
    if (_fds[1] >= 0) close(_fds[1]);
  }
  void Write(const std::string& text) {
    ASSERT_EQ(write(_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The -1 keeps the destructor from closing the descriptor a second time.
  void CloseInput() {
    close(_fds[1]);
    _fds[1] = -1;
  }
  int _fds[2] = {-1, -1};
};

TEST_F(LineReaderTest, LinesAcrossWritesAndALastLineWithoutItsLineFeed) {
  LineReader reader(_fds[0]);
  Write("one\ntw");
  Write("o\n\nthree");
  // Needed for the loop to end: with no stop given, only the end of input finishes it, and it also
  // releases "three", which has no line feed.
  CloseInput();
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line, nullptr);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
}

// With no line coming, the wait ends once the stop holds; lines already there come first.
TEST_F(LineReaderTest, AStopEndsTheWaitButNotTheLinesAlreadyRead) {
  LineReader reader(_fds[0]);
  Write("ready\n");
  int asked = 0;
  // Holds from the third time it is asked; the final count of 3 shows that it is not asked again
  // after that.
  auto stop = [&] { return ++asked > 2; };
  std::string line;
  EXPECT_TRUE(reader.Next(line, stop));
  EXPECT_EQ(line, "ready");
  EXPECT_FALSE(reader.Next(line, stop));
  EXPECT_EQ(asked, 3);
}

}  // namespace
