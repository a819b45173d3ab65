#pragma once
#include "app/RunHooks.hpp"

namespace app {

// The game's side of a run of the app: its scenes, the deployment settings, the desktop's model
// of Android (share chooser included), the shared random seed, the autoplay bot and what
// scripted runs see of the game.
RunHooks GameRunHooks();

}  // namespace app
