#pragma once
#include <string>

namespace app {
struct AppOptions;
}

// What the app runs, defined by the scenes library linked into the executable: the game's
// (src/scenes/Scenes.hpp and app/GameRun.cpp) for `zobrin`, the sample scene for
// `zobrin_sample`.
namespace Scenes {

// Registers every scene with the scene manager under its name.
void RegisterGameScenes();
// The scene the app loads first.
const std::string& FirstSceneName();

// Adds the scenes' own script commands and dump sections, before a script is read.
void RegisterScriptCommands();
// Before the first scene loads, once the backend (and so the data folder) exists.
void PrepareRun(const app::AppOptions& options);
// True when the run has done what it was asked (the bot played its games).
bool IsRunDone();
// After the last frame; the run's exit status (0 when it did what was asked).
int FinishRun();

}  // namespace Scenes
