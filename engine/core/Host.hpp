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
};

}  // namespace engine
