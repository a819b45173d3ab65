#include "app/FrameLoop.hpp"

namespace app {

// By value as on the web, where the loop keeps them.
int RunFrameLoop(std::function<bool()> frame,    // NOLINT(performance-unnecessary-value-param)
                 std::function<int()> finish) {  // NOLINT(performance-unnecessary-value-param)
  while (frame()) {
  }
  return finish();
}

bool HostPacesFrames() { return false; }

}  // namespace app
