#pragma once

#include "src/constants/CGame.hpp"

namespace Game {

// The reach time of a game, as the rules count it: down by the frame time, up by every point.
// `Game` keeps one, and a replay's check counts on one of its own.
class ReachClock {
 public:
  // Below this much reach time the character is scared and the time bonus grows with the frame time.
  static constexpr float ScaredReachTime = Constants::CGame::ScareThreshold * Constants::CGame::InitialReachTime;

  // A new game's clock, or a revived one's.
  void Start(bool revived) {
    _reachTime = revived ? Constants::CGame::ReviveReachTime : Constants::CGame::InitialReachTime;
  }
  // One frame's step; true when the time ran out.
  bool Step(float frameTime) {
    _reachTime -= frameTime;
    return _reachTime <= 0;
  }
  // The bonus of a point scored at `level` (the score's level after the point).
  void Increase(float frameTime, int level);
  bool IsScared() const { return _reachTime < ScaredReachTime; }
  float ReachTime() const { return _reachTime; }

 private:
  float _reachTime = 0;
};

}  // namespace Game
