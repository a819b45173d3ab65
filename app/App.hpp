#pragma once
#include <chrono>

#include "app/AppOptions.hpp"
#include "app/RunHooks.hpp"

namespace app {

// Exit status of a copy started on a data folder that another copy is using, or whose lock
// cannot be taken.
constexpr int kExitFolderInUse = 3;

// What an executable's main does with the hooks of what it runs: reads the flags (--help prints
// them) and runs the app. Returns the process exit status.
int Main(int argc, char** argv, const RunHooks& hooks);

// Starts the SDL backend (a window, or offscreen with --headless or when there is no
// display), loads the first scene and runs the frames, the script, the screenshot and the
// dump the options ask for. Returns the process exit status.
int RunApp(const AppOptions& options, const RunHooks& hooks, std::chrono::steady_clock::time_point processStart);

}  // namespace app
