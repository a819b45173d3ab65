#pragma once
#include <functional>
#include <string>

namespace app {

struct AppOptions;

// What the app runs, handed to it by main: the scenes, and the steps of a run that belong to
// what is run (the game, or the engine's sample) rather than to the app. A step left as it is
// does nothing.
struct RunHooks {
  // Registers every scene with the scene manager under its name.
  std::function<void()> registerScenes = [] {};
  // The scene the app loads first.
  std::string firstScene;
  // Adds the scenes' own script commands and dump sections, before a script is read.
  std::function<void(const AppOptions&)> registerScriptCommands = [](const AppOptions&) {};
  // Before the first scene loads, once the backend (and so the data folder) exists.
  std::function<void(const AppOptions&)> prepareRun = [](const AppOptions&) {};
  // True when the run has done what it was asked (the bot played its games).
  std::function<bool()> isRunDone = [] { return false; };
  // Wall-clock seconds a stand-in player (the bot) still takes before the next frame, asked
  // once after each frame of a run that is drawn; 0: none.
  std::function<double()> takeWallTimeOwed = [] { return 0.0; };
  // After the last frame; the run's exit status (0 when it did what was asked).
  std::function<int()> finishRun = [] { return 0; };
};

}  // namespace app
