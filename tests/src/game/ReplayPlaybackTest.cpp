#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/PortableRandom.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/ReplayCheck.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CGame;

// What a game leaves on screen and in its rules when it is over.
struct EndState {
  int score = 0;
  std::uint32_t reachTimeBits = 0;
  float characterX = 0;
  float threatY = 0;
  std::string lastAnimation;
  std::vector<std::string> rows;

  bool operator==(const EndState&) const = default;
};

class ReplayPlaybackTest : public PlaySceneTest {
 protected:
  EndState Capture(int score) const {
    EndState s;
    s.score = score;
    const float reach = game->ReachTime();
    std::memcpy(&s.reachTimeBits, &reach, sizeof reach);
    s.characterX = CharacterX();
    s.threatY = ThreatY();
    s.lastAnimation = AnimHistory().empty() ? "" : AnimHistory().back();
    for (int i = 0; i < 15; ++i) s.rows.push_back(RowSide(i));
    return s;
  }

  // A frame of an irregular length: mostly a phone's, sometimes a stall.
  float IrregularFrame() {
    const int kind = rng.Between(0, 99);
    if (kind < 5) return static_cast<float>(rng.Between(60, 400)) / 1000.0f;
    return static_cast<float>(rng.Between(4, 40)) / 1000.0f;
  }

  // Plays until the game is over: the safe side mostly, a wrong one now and then, after
  // pauses that sometimes let the clock run low; taps come as touches (read inside the game's
  // frame) or as direct calls between frames (as the bot's).
  void PlayOneGame() {
    // Some players are slow and run out of time.
    const int slowest = rng.Between(0, 3) == 0 ? 40 : 14;
    while (!game->IsGameOver()) {
      for (int wait = rng.Between(0, slowest); wait > 0 && !game->IsGameOver(); --wait) backend->Step(1, IrregularFrame());
      if (game->IsGameOver()) break;
      std::string side = SafeSide();
      if (rng.Between(0, 99) < 4) side = side == CGame::Left ? CGame::Right : CGame::Left;
      if (rng.Between(0, 1) == 0) {
        game->OnTap(side);
      } else {
        static long long finger = 1;
        const long long id = finger++;
        const float x = side == CGame::Left ? LeftX : RightX;
        backend->TouchDown(id, {x, 960});
        backend->Step(1, IrregularFrame());
        backend->TouchUp(id, {x, 960});
        if (!game->IsGameOver()) backend->Step(1, IrregularFrame());
      }
    }
  }

  // Watches the game's last replay as fast as it goes and returns its end.
  EndState WatchLast(bool& matched) {
    bool ended = false;
    EndState end;
    game->Watch(*game->LastReplay(), 0.0f, [&] {
      ended = true;
      end = Capture(game->WatchedScore());
    });
    EXPECT_TRUE(backend->StepUntil([&] { return ended; }, 600, IrregularFrame()));
    matched = game->WatchMatched();
    return end;
  }

  engine::PortableRandom rng{20270102};
};

TEST_F(ReplayPlaybackTest, AThousandGamesWithIrregularFramesPlayBackExactly) {
  int timeOuts = 0, obstacles = 0, scaredEnds = 0;
  for (int g = 0; g < 1000; ++g) {
    SCOPED_TRACE("game " + std::to_string(g));
    game->Reset(false);
    PlayOneGame();
    ASSERT_TRUE(game->LastReplay().has_value());
    const Game::Replay recorded = *game->LastReplay();
    const EndState played = Capture(statistics.currentScore);
    ASSERT_EQ(recorded.score, played.score);
    // The rules alone, as the scores service plays a submission again, reach the same end.
    const Game::ReplayCheck::Outcome checked = Game::ReplayCheck::Play(recorded, 1u << 24);
    ASSERT_TRUE(checked.Matches()) << Game::ReplayCheck::Reason(checked.verdict);
    ASSERT_EQ(checked.score, played.score);
    ASSERT_EQ(checked.endCause, recorded.endCause);
    (recorded.endCause == Game::Replay::EndCause::TimeOut ? timeOuts : obstacles)++;
    if (played.lastAnimation == "ZobrinFrightenedDie") ++scaredEnds;

    // Through the file format too, as a kept replay is read back.
    Game::Replay parsed;
    std::string error;
    ASSERT_TRUE(Game::Replay::Parse(recorded.Encode(), parsed, error)) << error;
    bool matched = false;
    const EndState watched = WatchLast(matched);
    ASSERT_TRUE(matched);
    ASSERT_EQ(watched, played);
    if (HasFailure()) return;
  }
  // The games covered both ends and the scared clock.
  EXPECT_GT(timeOuts, 10);
  EXPECT_GT(obstacles, 10);
  EXPECT_GT(scaredEnds, 10);
}

TEST_F(ReplayPlaybackTest, ARevivedGamePlaysBackThroughItsRevive) {
  game->Reset(false);
  PlayOneGame();
  const int firstScore = statistics.currentScore;
  StepSeconds(0.6f);
  // The ad loader's way of granting a revive.
  gameOver->Revive();
  gameOver->CheckRevive();
  ASSERT_FALSE(game->IsGameOver());
  PlayOneGame();
  const Game::Replay recorded = *game->LastReplay();
  ASSERT_EQ(recorded.revives.size(), 1u);
  ASSERT_GE(recorded.score, firstScore);
  const EndState played = Capture(statistics.currentScore);
  StepSeconds(0.6f);

  bool matched = false;
  EXPECT_EQ(WatchLast(matched), played);
  EXPECT_TRUE(matched);
  EXPECT_TRUE(Game::ReplayCheck::Play(recorded, 1u << 24).Matches());
  // Watching counted and saved nothing.
  EXPECT_EQ(statistics.currentScore, played.score);
}

TEST_F(ReplayPlaybackTest, AReplayOfAnotherGameIsToldApart) {
  // Long enough that another stem cannot give the same game by chance.
  do {
    game->Reset(false);
    PlayOneGame();
  } while (game->LastReplay()->score < 20);
  Game::Replay other = *game->LastReplay();
  other.seed ^= 1;
  bool ended = false;
  game->Watch(other, 0.0f, [&] { ended = true; });
  ASSERT_TRUE(backend->StepUntil([&] { return ended; }, 600, Frame));
  EXPECT_FALSE(game->WatchMatched());
}

TEST_F(ReplayPlaybackTest, PlayerTapsAreIgnoredWhileWatchingAndStoppingEndsAtOnce) {
  game->Reset(false);
  PlayOneGame();
  StepSeconds(0.6f);
  bool ended = false;
  game->Watch(*game->LastReplay(), 1.0f, [&] { ended = true; });
  EXPECT_TRUE(game->IsWatching());
  const int before = game->WatchedScore();
  TapAt(LeftX);
  game->OnTap(CGame::Right);
  EXPECT_LE(game->WatchedScore(), before + 1);  // at most the replay's own first tap
  game->StopWatching();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(game->IsWatching());
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_FALSE(game->scoreText->GetGameObject().ActiveSelf());
}

// Forged replays: each change to a real game is caught by the rules' own re-play.
TEST_F(ReplayPlaybackTest, TheRulesAloneRefuseForgedReplays) {
  using Game::ReplayCheck;
  using V = ReplayCheck::Verdict;
  // A real game of each end.
  std::optional<Game::Replay> byObstacle, byTime;
  for (int g = 0; g < 200 && (!byObstacle || !byTime); ++g) {
    game->Reset(false);
    PlayOneGame();
    const Game::Replay& r = *game->LastReplay();
    if (r.score < 3) continue;
    (r.endCause == Game::Replay::EndCause::TimeOut ? byTime : byObstacle) = r;
  }
  ASSERT_TRUE(byObstacle && byTime);
  Game::Replay::Frame leftStep, clockStep;
  leftStep.dt = clockStep.dt = 1.0f / 60;
  leftStep.Add(Game::Replay::Op::Left);
  clockStep.Add(Game::Replay::Op::Clock);

  struct Case {
    const char* name;
    bool timedOut;
    std::function<void(Game::Replay&)> forge;
    V verdict;
    std::uint64_t budget = 1u << 24;
  };
  const std::vector<Case> cases = {
      {"untouched", false, [](Game::Replay&) {}, V::Matches},
      {"a higher score", false, [](Game::Replay& r) { r.score += 10; }, V::ResultDiffers},
      {"another end", false, [](Game::Replay& r) { r.endCause = Game::Replay::EndCause::TimeOut; }, V::ResultDiffers},
      {"another seed", false, [](Game::Replay& r) { r.seed ^= 0x9e3779b97f4a7c15ull; }, V::StepAfterEnd},
      {"a tap after the end", false, [&](Game::Replay& r) { r.frames.push_back(leftStep); }, V::StepAfterEnd},
      {"taps past a time-out", true, [&](Game::Replay& r) { r.frames.push_back(leftStep); }, V::TimeRanOutEarlier},
      {"cut short", false, [](Game::Replay& r) { r.frames.pop_back(); }, V::EndsEarly},
      {"a revive while on", false, [](Game::Replay& r) { r.revives.push_back(1); }, V::EndsEarly},
      {"the clock first", false, [&](Game::Replay& r) { r.frames.insert(r.frames.begin(), clockStep); },
       V::ImpossibleStep},
      {"over the budget", false, [](Game::Replay&) {}, V::OverBudget, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game::Replay r = c.timedOut ? *byTime : *byObstacle;
    c.forge(r);
    const ReplayCheck::Outcome out = ReplayCheck::Play(r, c.budget);
    EXPECT_EQ(out.verdict, c.verdict) << ReplayCheck::Reason(out.verdict);
  }
}

}  // namespace
}  // namespace game_tests
