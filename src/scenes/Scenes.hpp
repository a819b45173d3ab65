#pragma once
#include <string>

namespace Scenes {

// Registers the menu scene and the play scene with the scene manager under their names.
void RegisterGameScenes();
// The scene the app loads first: the menu, which creates the registry and the services.
const std::string& FirstSceneName();

}  // namespace Scenes
