/*
 * Plays a recorded game over a stem grown from its seed and a reach clock, and gives a verdict
 * with the score and end it reached. The loop has two states: while the game is on it plays the
 * next frame, and once it is over it either takes a revive recorded at that point or settles the
 * result.
 */
#include "src/game/ReplayCheck.hpp"

#include "src/constants/CGame.hpp"
#include "src/game/ReachClock.hpp"
#include "src/game/Stem.hpp"

namespace Game {

using Constants::CGame;

ReplayCheck::Outcome ReplayCheck::Play(const Replay& replay, std::uint64_t maxSteps) {
  Outcome out;
  Stem stem(replay.seed);
  ReachClock clock;
  clock.Start(false);
  stem.Grow();
  bool started = false;
  bool over = false;
  std::size_t frame = 0;
  std::size_t revive = 0;
  // What ends a replay early tells why by how its game ended.
  const auto stepAfterEnd = [&out] {
    out.verdict = out.endCause == Replay::EndCause::TimeOut ? Verdict::TimeRanOutEarlier : Verdict::StepAfterEnd;
    return out;
  };
  for (;;) {
    if (over) {
      // A revive comes before the frame it was recorded at.
      if (revive < replay.revives.size() && replay.revives[revive] == frame) {
        ++revive;
        clock.Start(true);
        started = false;
        over = false;
        // The same stem grows on, so its rows continue the seed's sequence instead of repeating
        // it, and the score is kept. The clock again waits for a tap.
        stem.Grow();
        continue;
      }
      if (frame < replay.frames.size() || revive < replay.revives.size()) return stepAfterEnd();
      // The verdict starts as Matches and stays so when both agree.
      if (out.score != replay.score || out.endCause != replay.endCause) out.verdict = Verdict::ResultDiffers;
      return out;
    }
    // The game is still on here, so running out of frames or meeting a revive means the end was
    // never reached.
    if (frame >= replay.frames.size() || (revive < replay.revives.size() && replay.revives[revive] == frame)) {
      out.verdict = Verdict::EndsEarly;
      return out;
    }
    const Replay::Frame& f = replay.frames[frame++];
    out.steps += f.count;
    // The whole frame is counted before it is played, so `steps` can include steps that were not
    // carried out.
    if (out.steps > maxSteps) {
      out.verdict = Verdict::OverBudget;
      return out;
    }
    for (int i = 0; i < f.count; ++i) {
      // Catches steps left in the same frame: a tap into an obstacle followed by the clock is
      // refused.
      if (over) return stepAfterEnd();
      const Replay::Op op = f.At(i);
      if (op == Replay::Op::Clock) {
        if (!started) {
          out.verdict = Verdict::ImpossibleStep;
          return out;
        }
        if (clock.Step(f.dt)) {
          over = true;
          out.endCause = Replay::EndCause::TimeOut;
        }
        continue;
      }
      // The clock starts with the first tap.
      started = true;
      const std::string& side = op == Replay::Op::Left ? CGame::Left : CGame::Right;
      // An obstacle on the character's own row, or on the row that comes down onto it.
      if (stem.IsHitObstacle(side)) {
        over = true;
        out.endCause = Replay::EndCause::Obstacle;
        continue;
      }
      stem.MoveDown();
      if (stem.IsHitObstacle(side)) {
        over = true;
        out.endCause = Replay::EndCause::Obstacle;
        continue;
      }
      ++out.score;
      // Integer division: the level starts at 1 and rises by one every LevelScore points.
      clock.Increase(f.dt, out.score / CGame::LevelScore + 1);
    }
  }
}

const char* ReplayCheck::Reason(Verdict verdict) {
  switch (verdict) {
    case Verdict::Matches: return "the replay plays out as recorded";
    case Verdict::StepAfterEnd: return "a tap after the end of the game";
    case Verdict::TimeRanOutEarlier: return "the reach time ran out earlier than the replay claims";
    case Verdict::EndsEarly: return "the replay stops before its game ends";
    case Verdict::ImpossibleStep: return "the clock runs before the first tap";
    case Verdict::ResultDiffers: return "the replay's score or end is not the one its game reaches";
    case Verdict::OverBudget: return "the replay takes too long to play again";
  }
  return "";
}

}  // namespace Game
