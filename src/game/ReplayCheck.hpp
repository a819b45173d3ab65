#pragma once
#include <cstdint>
#include <string>

#include "src/game/Replay.hpp"

namespace Game {

// Plays a replay again on the rules alone (the stem's rows and the reach clock, no scene, no
// drawing), as `Game` plays one back: the score and the end are what the rules make of the
// recorded steps, never what the file says. Safe on any thread.
class ReplayCheck {
 public:
  enum class Verdict {
    Matches,
    // A step recorded after the game was over (by an obstacle).
    StepAfterEnd,
    // The clock ran out while the replay still had steps.
    TimeRanOutEarlier,
    // The steps ran out (or a revive came) while the game was still on.
    EndsEarly,
    // Steps no game takes: the clock before the first tap.
    ImpossibleStep,
    // Played out, but to another score or end than recorded.
    ResultDiffers,
    // More steps than the budget allows.
    OverBudget,
  };

  struct Outcome {
    Verdict verdict = Verdict::Matches;
    int score = 0;  // what the rules scored
    Replay::EndCause endCause = Replay::EndCause::Obstacle;
    std::uint64_t steps = 0;
    bool Matches() const { return verdict == Verdict::Matches; }
  };

  // `maxSteps`: the most taps and clock steps played before giving up.
  static Outcome Play(const Replay& replay, std::uint64_t maxSteps);
  static const char* Reason(Verdict verdict);
};

}  // namespace Game
