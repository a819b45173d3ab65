#pragma once

namespace Scenes {

// The first scene: the registry, the sound and theme services (which survive every later
// load), and the title screen with the best score and the play button.
class MenuScene {
 public:
  static void Build();
};

}  // namespace Scenes
