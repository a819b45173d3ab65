/*
 * Lets the automatic player finish one game, then opens the replay file that game left behind and
 * watches it inside the running app. The score total is noted between the two, so any counting
 * done by the replay would show as a difference at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/ReplayFiles.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/tools/ReplayRun.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Constants::CGame;

// A replay file opened while the game runs (the browser's file picker): the play scene shows
// it, nothing is counted, and the menu comes back; the run itself goes on.
TEST_F(ScenesTest, AnOpenedReplayPlaysInTheGameThenTheMenuComesBack) {
  // A fixed seed keeps the recorded game the same from run to run.
  engine::Random::Seed(3);
  Tools::AutoPlayer::Options bot;
  bot.games = 1;
  Tools::AutoPlayer::Enable(bot);
  StartApp();
  ASSERT_TRUE(backend->StepUntil([] { return Tools::AutoPlayer::IsDone(); }, 60 * 60 * 10, Frame));
  Tools::AutoPlayer::Disable();
  // The replay has to be completely written before its file is looked for and opened.
  ASSERT_TRUE(Game::ReplayFiles::WaitForWrites(10));
  ASSERT_TRUE(std::filesystem::exists(Game::ReplayFiles::LastPath()));
  const int total = engine::PlayerPrefs::GetInt("ALL_SCORE", 0);

  std::string error;
  // A failed open is tried first; it must report its reason and still leave the app able to open
  // the real file.
  EXPECT_FALSE(Tools::ReplayRun::WatchInApp(Game::ReplayFiles::LastPath() + ".missing", error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  ASSERT_TRUE(Tools::ReplayRun::WatchInApp(Game::ReplayFiles::LastPath(), error)) << error;
  ASSERT_TRUE(backend->StepUntil([&] { return game() && game()->IsWatching(); }, 10, Frame));
  ASSERT_TRUE(backend->StepUntil([] { return engine::SceneManager::ActiveSceneName() == CGame::SceneMenu; },
                                 60 * 60 * 10, Frame));
  EXPECT_TRUE(game() == nullptr);
  // Watching inside the app must not mark the separate replay run as enabled or finished.
  EXPECT_FALSE(Tools::ReplayRun::IsDone());
  EXPECT_FALSE(Tools::ReplayRun::IsEnabled());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ALL_SCORE", 0), total);
}

}  // namespace
}  // namespace scenes_tests
