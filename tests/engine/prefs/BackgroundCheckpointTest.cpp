#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/WalFile.hpp"

namespace prefs_test {
namespace {

using engine::PlayerPrefs;

class BackgroundCheckpointTest : public PrefsFixture {
 public:
  void SetUp() override {
    PrefsFixture::SetUp();
    PlayerPrefs::SetBackgroundCheckpoints(true);
  }
  void TearDown() override {
    PlayerPrefs::SetBackgroundCheckpoints(false);
    PrefsFixture::TearDown();
  }

 protected:
  // What a power loss leaves when only the store file reached the disk: the key's value in a
  // copy of that file alone. Empty while the copy lacks it (or caught the file mid-write).
  std::optional<long long> InFileAlone(const std::string& key) const {
    testing_support::TempDir alone;
    std::error_code ec;
    std::filesystem::copy_file(StorePath(), alone.File("prefs.db"), ec);
    if (ec) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(alone.File("prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

  // Polls, for a worker that runs on its own time; false if it never came to pass.
  static bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  bool ReachesTheFileAlone(const std::string& key, long long value) const {
    return Eventually([&] { return InFileAlone(key) == value; });
  }
};

// No Flush and no close: the store file itself gets every commit soon after it is made, whatever
// made it, and the WAL keeps working when it starts over after a full copy.
TEST_F(BackgroundCheckpointTest, CommitsReachTheStoreFileAloneWithoutAFlush) {
  struct Case {
    const char* name;
    std::function<void()> write;
    const char* key;
    long long value;
  };
  const Case cases[] = {
      {"one write", [] { PlayerPrefs::SetInt("best", 42); }, "best", 42},
      {"a batch",
       [] {
         PlayerPrefs::Batch batch;
         PlayerPrefs::SetInt("total", 7);
         PlayerPrefs::SetInt("games", 3);
       },
       "games", 3},
      {"a write after the log was copied", [] { PlayerPrefs::SetInt("best", 43); }, "best", 43},
      {"a write to the store opened again",
       [] {
         Restart();
         PlayerPrefs::SetInt("launches", 2);
       },
       "launches", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    EXPECT_TRUE(ReachesTheFileAlone(c.key, c.value));
  }
  EXPECT_EQ(InFileAlone("total"), 7);
}

// The worker's connection is closed with the store: the last connection to close removes the log,
// and one left open would keep the WAL and its index on the disk after every exit.
TEST_F(BackgroundCheckpointTest, ClosingTheStoreRemovesTheLogAfterABackgroundCheckpoint) {
  PlayerPrefs::SetInt("best", 5);
  ASSERT_TRUE(ReachesTheFileAlone("best", 5));
  PlayerPrefs::SetInt("best", 6);  // left for the close to copy, or caught by the worker
  PlayerPrefs::Close();
  EXPECT_FALSE(std::filesystem::exists(StorePath() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(StorePath() + "-shm"));
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 6);
}

// A move to the background while the worker copies the log: a second checkpoint at that moment
// would fail at once rather than wait, and leave the last writes in the log alone.
TEST_F(BackgroundCheckpointTest, FlushEmptiesTheLogWhileTheWorkerCheckpoints) {
  for (int i = 0; i < 30; ++i) {
    PlayerPrefs::SetInt("score", i);
    PlayerPrefs::Flush();
    ASSERT_EQ(testing_support::WalCommits(StorePath() + "-wal"), 0) << "round " << i;
    ASSERT_EQ(InFileAlone("score"), i) << "round " << i;
  }
}

}  // namespace
}  // namespace prefs_test
