#pragma once
#include <functional>

namespace app {

// Runs frames until `frame` returns false, then calls `finish`, whose status is the run's.
//
// On the desktop (FrameLoopNative.cpp) this is a plain loop and returns finish's status. In the
// browser (FrameLoopWeb.cpp) a frame is the
// page's animation-frame callback (the page must get control back between frames to draw and to
// deliver input), so this returns 0 at once and the frames and `finish` run later; what they use
// must not live on the caller's stack.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);

// True where the host paces the frames (the browser): the loop must not wait or sleep itself.
bool HostPacesFrames();

}  // namespace app
