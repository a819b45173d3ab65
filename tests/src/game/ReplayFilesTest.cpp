#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/core/DurableWrites.hpp"
#include "kits/common/TextFile.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/ReplayFiles.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CGame;

class ReplayFilesTest : public PlaySceneTest {
 protected:
  void TearDown() override {
    Release();
    PlaySceneTest::TearDown();
  }

  // Keeps the writer busy, as a slow disk would, until Release.
  void HoldWriter() {
    engine::DurableWrites::Queue([this] {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return _released; });
    });
  }
  void Release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }

  // A game of `points` points ended on an obstacle; returns its replay's bytes.
  std::string PlayGame(int points) {
    game->Reset(false);
    for (int i = 0; i < points; ++i) {
      ClearStem();
      TapAt(LeftX);
    }
    SetRow(7, CGame::Left);
    TapAt(LeftX);
    EXPECT_TRUE(game->IsGameOver());
    EXPECT_EQ(game->LastReplay()->score, points);
    return game->LastReplay()->Encode();
  }

  static std::string FileBytes(const std::string& path) { return kits::common::TextFile::Read(path, 1 << 20).content; }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _released = false;
};

// Two game overs in quick succession while the disk is slow: the game just played is what the
// results panel watches at once, and once written the files hold the second game as the last
// and the first as the best, never the first over the second.
TEST_F(ReplayFilesTest, TwoQuickGameOversKeepTheNewestGameInTheFiles) {
  HoldWriter();
  const std::string best = PlayGame(3);
  const std::string last = PlayGame(1);
  ASSERT_NE(best, last);
  EXPECT_EQ(game->LastReplay()->Encode(), last);
  EXPECT_FALSE(Game::ReplayFiles::WaitForWrites(0.01));
  Release();
  ASSERT_TRUE(Game::ReplayFiles::WaitForWrites(10));
  EXPECT_EQ(FileBytes(Game::ReplayFiles::LastPath()), last);
  EXPECT_EQ(FileBytes(Game::ReplayFiles::BestPath()), best);
}

// The bytes Keep hands back (the daily board's submission) are the file's, encoded once.
TEST_F(ReplayFilesTest, KeepHandsBackTheBytesItWrites) {
  PlayGame(2);
  const Game::Replay replay = *game->LastReplay();
  const auto bytes = Game::ReplayFiles::Keep(replay, false);
  EXPECT_EQ(*bytes, replay.Encode());
  ASSERT_TRUE(Game::ReplayFiles::WaitForWrites(10));
  EXPECT_EQ(FileBytes(Game::ReplayFiles::LastPath()), *bytes);
}

}  // namespace
}  // namespace game_tests
