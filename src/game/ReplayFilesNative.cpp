// Outside the browser a replay file is opened with --replay; the game has no picker of its own.
#include "src/game/ReplayFiles.hpp"

namespace Game {

void ReplayFiles::OpenFromDevice() {}

}  // namespace Game
