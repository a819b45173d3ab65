#pragma once
#include <string>

#include "src/game/Replay.hpp"

namespace Game {

// The replays kept in the data folder: the last game, and the game of the best score.
class ReplayFiles {
 public:
  static std::string LastPath();
  static std::string BestPath();
  // Writes `replay` as the last game, and as the best one too when it set the best score. A
  // failure is logged; the game goes on.
  static void Keep(const Replay& replay, bool newBest);
};

}  // namespace Game
