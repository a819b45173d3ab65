#include "app/FrameLoop.hpp"

namespace app {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}

bool HostPacesFrames() { return false; }

}  // namespace app
