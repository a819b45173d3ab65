#pragma once
#include <memory>
#include <string>

#include "src/game/Replay.hpp"

namespace Game {

// The replays kept in the data folder: the last game, and the game of the best score.
class ReplayFiles {
 public:
  static std::string LastPath();
  static std::string BestPath();
  // Keeps `replay` as the last game, and as the best one too when it set the best score. The
  // files are written behind the frame (engine::DurableWrites), after those of every game before;
  // a failure is logged and the game goes on. Returns the file's bytes, encoded once here, for
  // whatever else needs them now (the daily board's submission).
  static std::shared_ptr<const std::string> Keep(const Replay& replay, bool newBest);
  // True once the files of the last Keep are written (or failed), waiting up to `seconds`: a
  // reader of LastPath or BestPath right after a game over asks this first.
  static bool WaitForWrites(double seconds);

  // Whether the player can save a replay out of the game and open one from the device (the
  // browser: a download or the share sheet, and a file picker). Elsewhere there is --replay.
  static bool CanExchangeFiles();
  // Hands the last game's replay to the player; false when it cannot (its file not yet written
  // within a short wait: never an older game's).
  static bool SaveLast();
  // Asks the player for a replay file; the chosen one is copied to OpenedPath() and played
  // (ReplayRun::WatchInApp) when the browser has read it.
  static void OpenFromDevice();
  static std::string OpenedPath();
};

}  // namespace Game
