#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/java/JavaBridge.hpp"
#include "src/constants/CGame.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Tools::AutoPlayer;

constexpr int MaxFrames = 60 * 60 * 30;  // half an hour of game time

// From the menu on, the bot presses play, plays, loses, goes through the panels and replays,
// and stops on the stats panel once it has finished its games.
TEST_F(ScenesTest, BotPlaysItsGamesAndStops) {
  engine::Random::Seed(11);
  AutoPlayer::Options options;
  options.games = 4;
  AutoPlayer::Enable(options);
  StartApp();
  ASSERT_TRUE(backend->StepUntil([] { return AutoPlayer::IsDone(); }, MaxFrames, Frame));

  const AutoPlayer::Stats stats = AutoPlayer::Summary();
  EXPECT_EQ(stats.games, 4);
  EXPECT_GE(stats.points, 0);
  EXPECT_GT(stats.frames, 0);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), Constants::CGame::SceneGame);
  ASSERT_NE(gameOver(), nullptr);
  EXPECT_TRUE(gameOver()->statsPanel->ActiveSelf());
  // Done means resting: no more games and a frozen summary.
  backend->Step(600, Frame);
  EXPECT_EQ(AutoPlayer::Summary().games, 4);
  EXPECT_EQ(AutoPlayer::Summary().frames, stats.frames);
  EXPECT_TRUE(gameOver()->statsPanel->ActiveSelf());
  EXPECT_NE(AutoPlayer::SummaryLine().find("games 4, points " + std::to_string(stats.points)), std::string::npos);
  // Each game's score, in order, adds up to the points; the line lists them with best and mean.
  ASSERT_EQ(stats.scores.size(), 4u);
  EXPECT_EQ(std::accumulate(stats.scores.begin(), stats.scores.end(), 0LL), stats.points);
  const std::string line = AutoPlayer::SummaryLine();
  EXPECT_NE(line.find("scores " + std::to_string(stats.scores[0]) + " " + std::to_string(stats.scores[1])),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("best " + std::to_string(*std::max_element(stats.scores.begin(), stats.scores.end()))),
            std::string::npos)
      << line;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A run with a fixed frame time passes the menu in milliseconds; the bot's look at it still ends
// a person's reaction time after the menu came, in wall time, which the app lets pass before
// the next frame.
TEST_F(ScenesTest, BotsLookAtTheMenuEndsInWallTimeToo) {
  using std::chrono::steady_clock;
  engine::Random::Seed(11);
  AutoPlayer::Options options;
  options.games = 1;
  AutoPlayer::Enable(options);
  const steady_clock::time_point before = steady_clock::now();
  StartApp();
  EXPECT_EQ(AutoPlayer::TakeLookEnd(), steady_clock::time_point{});
  steady_clock::time_point end{};
  ASSERT_TRUE(backend->StepUntil(
      [&] {
        end = AutoPlayer::TakeLookEnd();
        return end != steady_clock::time_point{};
      },
      MaxFrames, Frame));
  const steady_clock::time_point after = steady_clock::now();
  // Play was pressed, after a look of 0.5 to 1 s from when the menu came.
  backend->Step(3, Frame);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), Constants::CGame::SceneGame);
  EXPECT_GE(end, before + std::chrono::milliseconds(500));
  EXPECT_LE(end, after + std::chrono::seconds(1));
  // Taken once; the games after it go through no menu.
  EXPECT_EQ(AutoPlayer::TakeLookEnd(), steady_clock::time_point{});
  ASSERT_TRUE(backend->StepUntil([] { return AutoPlayer::IsDone(); }, MaxFrames, Frame));
  EXPECT_EQ(AutoPlayer::TakeLookEnd(), steady_clock::time_point{});
}

// A careful bot still loses: time runs short at the higher levels.
TEST_F(ScenesTest, BotWithoutErrorsEndsGamesByTime) {
  engine::Random::Seed(5);
  AutoPlayer::Options options;
  options.games = 1;
  options.errorRate = 0;
  options.reviveRate = 0;
  AutoPlayer::Enable(options);
  StartApp();
  ASSERT_TRUE(backend->StepUntil([] { return AutoPlayer::IsDone(); }, MaxFrames, Frame));
  EXPECT_EQ(AutoPlayer::Summary().games, 1);
  EXPECT_EQ(AutoPlayer::Summary().revives, 0);
  // Past level 1 (50 points) before the clock wins.
  EXPECT_GT(AutoPlayer::Summary().points, 50);
  EXPECT_LE(game()->ReachTime(), 0.0f);
}

// The bot watches offered revives when told to: the game then goes on with its score.
TEST_F(ScenesTest, BotWatchesTheReviveAdWhenOffered) {
  engine::Random::Seed(3);
  AutoPlayer::Options options;
  options.games = 2;
  options.reviveRate = 1;
  AutoPlayer::Enable(options);
  StartApp();
  bool revived = false;
  ASSERT_TRUE(backend->StepUntil(
      [&] {
        Game::Game* g = game();
        // A revive restarts the clock at 4 s with the score kept.
        if (g && !g->IsGameOver() && g->ReachTime() == Constants::CGame::ReviveReachTime) revived = true;
        return AutoPlayer::IsDone();
      },
      MaxFrames, Frame));
  EXPECT_TRUE(revived);
  const AutoPlayer::Stats stats = AutoPlayer::Summary();
  EXPECT_EQ(stats.games, 2);
  // At most one revive a game; every revive came with an ad.
  EXPECT_GE(stats.revives, 1);
  EXPECT_LE(stats.revives, 2);
  EXPECT_GE(stats.adsShown, stats.revives);
}

AutoPlayer::Stats RunSeeded(const std::function<void()>& start, const std::function<bool()>& finish) {
  engine::Random::Seed(2024);
  AutoPlayer::Options options;
  options.games = 3;
  AutoPlayer::Enable(options);
  start();
  if (!finish()) ADD_FAILURE() << "the bot did not finish";
  return AutoPlayer::Summary();
}

// The same seed on a fresh install gives the same games, frame for frame.
TEST_F(ScenesTest, BotRunRepeatsWithTheSameSeed) {
  auto start = [this] { StartApp(); };
  auto finish = [this] { return backend->StepUntil([] { return AutoPlayer::IsDone(); }, MaxFrames, Frame); };
  const AutoPlayer::Stats first = RunSeeded(start, finish);

  // A second app on a fresh data folder.
  backend.reset();
  testing_support::TempDir other;
  engine::HeadlessBackend::Options o;
  o.dataPath = other.Path();
  backend = std::make_unique<engine::HeadlessBackend>(o);
  engine::java::JavaBridge::SetCurrent(bridge);
  const AutoPlayer::Stats second = RunSeeded(start, finish);

  EXPECT_EQ(second.games, first.games);
  EXPECT_EQ(second.points, first.points);
  EXPECT_EQ(second.frames, first.frames);
  backend.reset();
}

}  // namespace
}  // namespace scenes_tests
