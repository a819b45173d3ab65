#pragma once
#include <string>

namespace engine {

// Hands a URL to the desktop's opener (xdg-open on Linux) as a process of its own: its output
// and the browser's messages go nowhere near the game's terminal, and a Ctrl-C in that
// terminal does not reach it. The URL is one argument of the program, never read by a shell.
// Elsewhere SDL_OpenURL does it. False when the opener could not be started.
class UrlLauncher {
 public:
  static bool Open(const std::string& url);
  // The program that opens URLs (xdg-open); for tests.
  static void SetOpenerForTests(const std::string& program);
};

}  // namespace engine
