#pragma once

namespace Scenes {

// The first scene: the registry, the sound and theme services (which survive every later
// load), the home screen, and the store, settings and feedback panels over it.
class MenuScene {
 public:
  static void Build();
};

}  // namespace Scenes
