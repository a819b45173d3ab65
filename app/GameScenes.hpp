#pragma once
#include <string>

// What the app runs, defined by the scenes library linked into it (ZOBRIN_APP_SCENES in
// app/CMakeLists.txt): the game's (src/scenes/Scenes.hpp declares the same two functions) or,
// until then, the sample scene.
namespace Scenes {

// Registers every scene with the scene manager under its name.
void RegisterGameScenes();
// The scene the app loads first.
const std::string& FirstSceneName();

}  // namespace Scenes
