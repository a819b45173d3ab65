#pragma once
#include <string>

#include "src/game/Replay.hpp"

namespace scores_tests {

// A daily game of `date` played by a player who reads the stem: at least `points` safe taps, a
// tap and the clock's step each frame of `dt`, then the end asked for (a tap into an obstacle,
// or the clock left to run out).
Game::Replay DailyRun(const std::string& date, int points, Game::Replay::EndCause end, float dt = 1.0f / 60);

std::string Base64(const std::string& bytes);

}  // namespace scores_tests
