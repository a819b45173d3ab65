#pragma once

namespace engine {

// What kind of host the process runs in, for the few choices that follow from it rather than
// from a setting. HostNative.cpp is the desktop's and Android's answer, HostWeb.cpp a browser
// page's.
class Host {
 public:
  // A browser page: one thread, no other process sharing its files, frames paced by the page,
  // and a process that outlives the game's run.
  static bool IsBrowserPage();
  // The process ends with _Exit as soon as the game's run is over (the desktop): what it holds
  // then (textures, surfaces, the window) goes back with the rest of the address space and need
  // not be freed first. Not on Android, whose process outlives the run, nor in sanitizer builds,
  // whose leak check runs at a normal exit.
  static bool ProcessEndsWithTheRun();
};

}  // namespace engine
