/*
 * Works out how much reach time a scored point gives back, by one formula while the character is
 * scared and by another above that.
 */
#include "src/game/ReachClock.hpp"

#include <algorithm>

namespace Game {

using Constants::CGame;

static_assert(ReachClock::ScaredReachTime == 1.75f);

void ReachClock::Increase(float frameTime, int level) {
  // A full clock gains nothing.
  if (_reachTime >= CGame::InitialReachTime) return;
  level = std::min(level, CGame::MaxIncreaseLevel);
  const float l = static_cast<float>(level);
  float factor = CGame::LevelFactor;
  if (level == 1) factor = CGame::MinLevelFactor;
  if (level == CGame::MaxIncreaseLevel) factor = CGame::MaxLevelFactor;
  if (_reachTime < ScaredReachTime) {
    _reachTime += (frameTime * 60.0f) / (factor * l);
  } else {
    _reachTime += CGame::MaxIncreaseValue - CGame::IncreaseDelta * l;
  }
}

}  // namespace Game
