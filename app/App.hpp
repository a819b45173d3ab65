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

// Ends the process with Main's status. On the desktop it exits at once: by then the store is
// closed, the promised files are written and the kits' workers have stopped, so what is left
// (destructors of the statics and of the audio stack's dozens of libraries) is skipped. Standard
// output and error are flushed first. Sanitizer builds return the status, so that the leak check
// at exit still runs; so do the builds whose process must not end here (browser, Android).
int EndProcess(int status);

// Starts the SDL backend (a window, or offscreen with --headless or when there is no
// display), loads the first scene and runs the frames, the script, the screenshot and the
// dump the options ask for. Returns the process exit status.
int RunApp(const AppOptions& options, const RunHooks& hooks, std::chrono::steady_clock::time_point processStart);

}  // namespace app
