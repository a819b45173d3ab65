#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/prefs/PlayerPrefs.hpp"
#include "tests/engine/prefs/PrefsFixture.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/support/StoreFileAlone.hpp"
#include "tests/support/WalFile.hpp"

namespace prefs_test {
namespace {

using engine::PlayerPrefs;

class BackgroundCheckpointTest : public PrefsFixture {
 public:
  void SetUp() override {
    PrefsFixture::SetUp();
    // No wait for quiet, unless a test asks for one.
    PlayerPrefs::SetBackgroundCheckpoints(true, std::chrono::milliseconds(0));
  }
  void TearDown() override {
    PlayerPrefs::SetBackgroundCheckpoints(false);
    PrefsFixture::TearDown();
  }

 protected:
  std::optional<long long> InFileAlone(const std::string& key) const {
    return testing_support::IntInStoreFileAlone(StorePath(), key);
  }
  // The worker runs in its own time.
  bool ReachesTheFileAlone(const std::string& key, long long value) const {
    return kits_tests::PollUntil([&] { return InFileAlone(key) == value; });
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

// A run of writes is not held up by syncs of the log it is writing to: the copy waits for the
// writes to stop. Neither a move to the background nor the close waits for that.
TEST_F(BackgroundCheckpointTest, TheCopyWaitsForTheWritesToStopAndNothingWaitsForIt) {
  PlayerPrefs::SetBackgroundCheckpoints(true, std::chrono::hours(1));
  PlayerPrefs::SetInt("best", 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(InFileAlone("best"), std::nullopt) << "copied before the writes were quiet";
  PlayerPrefs::Flush();
  EXPECT_EQ(InFileAlone("best"), 1);
  PlayerPrefs::SetInt("best", 2);
  Restart();  // would hang for the hour if the close waited for quiet
  EXPECT_EQ(InFileAlone("best"), 2);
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
