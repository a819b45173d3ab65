#pragma once

namespace Scenes {

// The play scene: the camera, the stem with the character and the threat, the tap zones, the
// scenery behind the world, the score and the hints, and the game-over flow's panels.
class GameScene {
 public:
  static void Build();
};

}  // namespace Scenes
