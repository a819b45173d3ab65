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

  // Whether the player can save a replay out of the game and open one from the device (the
  // browser: a download or the share sheet, and a file picker). Elsewhere there is --replay.
  static bool CanExchangeFiles();
  // Hands the last game's replay to the player.
  static bool SaveLast();
  // Asks the player for a replay file; the chosen one is copied to OpenedPath() and played
  // (ReplayRun::WatchInApp) when the browser has read it.
  static void OpenFromDevice();
  static std::string OpenedPath();
};

}  // namespace Game
