#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/WalFile.hpp"

namespace prefs_test {
namespace {

using engine::PlayerPrefs;

class PrefsBatchTest : public PrefsFixture {
 protected:
  // The value as another connection (another process) sees it: what has been committed.
  std::optional<long long> Committed(const std::string& key) const {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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
  int Commits() const { return testing_support::WalCommits(StorePath() + "-wal"); }
};

TEST_F(PrefsBatchTest, WritesOfABatchAreCommittedTogetherWhenTheOutermostEnds) {
  PlayerPrefs::SetInt("before", 1);
  int commits = Commits();
  {
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetInt("a", 10);
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetInt("b", 20);
      PlayerPrefs::SetString("c", "text");
    }
    PlayerPrefs::SetInt("a", 11);
    // The game reads its own writes at once; nobody else sees them yet.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 11);
    EXPECT_EQ(PlayerPrefs::GetString("c"), "text");
    EXPECT_EQ(Committed("a"), std::nullopt);
    EXPECT_EQ(Committed("b"), std::nullopt);
    EXPECT_EQ(Committed("before"), 1);
  }
  EXPECT_EQ(Commits(), commits + 1);
  EXPECT_EQ(Committed("a"), 11);
  EXPECT_EQ(Committed("b"), 20);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 11);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 20);
  EXPECT_EQ(PlayerPrefs::GetString("c"), "text");
}

// What a move to the background does: the system may then end the process, and only the store
// file itself is sure to be there on the next start.
TEST_F(PrefsBatchTest, FlushLeavesEveryCommittedWriteInTheStoreFileAlone) {
  PlayerPrefs::SetInt("best", 41);
  PlayerPrefs::SetInt("best", 42);
  PlayerPrefs::SetString("lang", "ru");
  ASSERT_GT(Commits(), 0);
  PlayerPrefs::Flush();
  EXPECT_EQ(Commits(), 0);
  EXPECT_EQ(std::filesystem::file_size(StorePath() + "-wal"), 0u);

  testing_support::TempDir alone;
  std::filesystem::copy_file(StorePath(), alone.File("prefs.db"));
  engine::PlayerPrefs::Close();
  engine::Application::SetPersistentDataPath(alone.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 42);
  EXPECT_EQ(PlayerPrefs::GetString("lang"), "ru");
}

TEST_F(PrefsBatchTest, FlushLeavesAnOpenBatchToItsEnd) {
  PlayerPrefs::SetInt("coins", 1);
  {
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetInt("coins", 2);
    PlayerPrefs::Flush();
    EXPECT_EQ(Committed("coins"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
  }
  EXPECT_EQ(Committed("coins"), 2);
}

TEST_F(PrefsBatchTest, WithoutABatchEveryWriteIsItsOwnCommit) {
  PlayerPrefs::SetInt("first", 1);
  int commits = Commits();
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  EXPECT_EQ(Commits(), commits + 2);
}

TEST_F(PrefsBatchTest, ClosingTheStoreInsideABatchKeepsItsWrites) {
  {
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetInt("kept", 5);
    Restart();  // the app torn down while the batch is open
    EXPECT_EQ(Committed("kept"), 5);
    // The store opened again: writes are committed one by one, the batch's end is harmless.
    PlayerPrefs::SetInt("after", 6);
    EXPECT_EQ(Committed("after"), 6);
  }
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 6);
}

TEST_F(PrefsBatchTest, AFreshStoreIsMadeInAsFewCommitsAsPossible) {
  // Opening a new file makes its table in the write-ahead log (one commit there), not in a
  // rollback-journal transaction before the switch to WAL (none there).
  PlayerPrefs::HasKey("anything");
  EXPECT_EQ(Commits(), 1);
}

}  // namespace
}  // namespace prefs_test
