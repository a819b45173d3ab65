#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"

namespace prefs_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

using PrefsProcessTest = PrefsFixture;

// Writes of the killed child cycle over these keys; "name" holds a string of several pages so
// that a torn write would show.
const std::vector<std::string> kKeys = {"score0", "score1", "score2", "name"};

const std::string& KeyOf(std::int64_t v) { return kKeys[static_cast<std::size_t>(v) % kKeys.size()]; }

std::string NameValue(std::int64_t v) {
  std::string text = std::to_string(v) + ":";
  while (text.size() < 10000) text += std::to_string(v) + ",";
  return text;
}

void Write(std::int64_t v) {
  if (KeyOf(v) == "name") {
    PlayerPrefs::SetString("name", NameValue(v));
  } else {
    PlayerPrefs::SetInt(KeyOf(v), static_cast<int>(v));
  }
}

// The value last written to the key; -1 when what is stored is no value the writer ever wrote.
std::optional<std::int64_t> Read(const std::string& key) {
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  if (key != "name") return PlayerPrefs::GetInt(key, -1);
  std::string text = PlayerPrefs::GetString(key);
  std::int64_t v = std::atoll(text.c_str());
  return text == NameValue(v) ? v : -1;
}

// Reads one report of the child; false on end of file or when none came within a few seconds.
bool ReadReport(int fd, std::int64_t& value) {
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  while (got < sizeof value) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    ssize_t n = read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST_F(PrefsProcessTest, WriterKilledMidWriteLeavesTheLastOrThePreviousValue) {
  constexpr int kRounds = 6;
  constexpr std::int64_t kMaxWritesPerRound = 5000;  // bound in case the parent fails to kill it
  LogCapture log;
  std::mt19937 rng(20240501);
  std::map<std::string, std::int64_t> stored;  // what the store held after the last round
  std::int64_t next = 1;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const std::int64_t first = next;
    pid_t child = Fork([&] {
      close(reports[0]);
      for (std::int64_t v = first; v < first + kMaxWritesPerRound; ++v) {
        // Reported before the write: the report says "writing v", not "v is saved".
        if (write(reports[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) return 2;
        Write(v);
      }
      return 0;
    });
    ASSERT_GT(child, 0);
    close(reports[1]);

    const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(3, 120)(rng);
    std::vector<std::int64_t> written;
    std::int64_t v = 0;
    while (written.size() < killAfter && ReadReport(reports[0], v)) written.push_back(v);
    kill(child, SIGKILL);
    EXPECT_EQ(Wait(child), 128 + SIGKILL);
    while (ReadReport(reports[0], v)) written.push_back(v);
    close(reports[0]);
    ASSERT_GE(written.size(), killAfter) << "the writer stopped on its own";
    ASSERT_LT(written.size(), static_cast<std::size_t>(kMaxWritesPerRound));

    ASSERT_EQ(IntegrityCheck(), "ok");
    // Every write before the last report has returned, so it is saved; the last may or may not be.
    std::map<std::string, std::int64_t> expected = stored;
    for (std::size_t i = 0; i + 1 < written.size(); ++i) expected[KeyOf(written[i])] = written[i];
    const std::int64_t last = written.back();
    for (const auto& key : kKeys) {
      SCOPED_TRACE(key);
      std::optional<std::int64_t> want;
      if (auto it = expected.find(key); it != expected.end()) want = it->second;
      std::optional<std::int64_t> got = Read(key);
      if (key == KeyOf(last)) {
        EXPECT_TRUE(got == last || got == want) << "got " << got.value_or(-2) << ", last " << last;
      } else {
        EXPECT_EQ(got, want);
      }
      if (got) stored[key] = *got;
    }
    Restart();
    next = last + 1;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

TEST_F(PrefsProcessTest, TwoProcessesWritingTheSameFolderBothSucceed) {
  constexpr int kWrites = 150;
  // Both start at once on a folder with no store yet, so they also race to create it.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  auto writer = [&](const std::string& prefix, int sharedBase) {
    return [&gate, prefix, sharedBase] {
      close(gate[1]);
      char c;
      if (read(gate[0], &c, 1) != 0) return 3;
      LogCapture log;
      int wrong = 0;
      for (int i = 0; i < kWrites; ++i) {
        PlayerPrefs::SetInt(prefix + std::to_string(i), i);
        PlayerPrefs::SetInt("shared", sharedBase + i);
        wrong += PlayerPrefs::GetInt(prefix + std::to_string(i), -1) != i;
      }
      PlayerPrefs::SetString(prefix + "done", "yes");
      return wrong == 0 && log.Count(LogLevel::Error) == 0 && log.Count(LogLevel::Warning) == 0 ? 0 : 1;
    };
  };
  pid_t a = Fork(writer("a", 10000));
  pid_t b = Fork(writer("b", 20000));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  close(gate[0]);
  close(gate[1]);
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);

  ASSERT_EQ(IntegrityCheck(), "ok");
  for (int i = 0; i < kWrites; ++i) {
    ASSERT_EQ(PlayerPrefs::GetInt("a" + std::to_string(i), -1), i);
    ASSERT_EQ(PlayerPrefs::GetInt("b" + std::to_string(i), -1), i);
  }
  EXPECT_EQ(PlayerPrefs::GetString("adone"), "yes");
  EXPECT_EQ(PlayerPrefs::GetString("bdone"), "yes");
  int shared = PlayerPrefs::GetInt("shared");
  EXPECT_TRUE(shared == 10000 + kWrites - 1 || shared == 20000 + kWrites - 1) << shared;
  EXPECT_EQ(PlayerPrefs::All().size(), 2u * kWrites + 3u);
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

}  // namespace
}  // namespace prefs_test
