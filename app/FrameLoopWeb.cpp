#include <emscripten/emscripten.h>

#include <memory>
#include <utility>

#include "app/FrameLoop.hpp"

extern "C" void zobrin_web_after_frame();  // web/library.js

namespace app {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void OneFrame(void* user) {
  auto* loop = static_cast<Loop*>(user);
  bool more = loop->frame();
  // The page saves the data folder to the browser's storage if the frame changed it.
  zobrin_web_after_frame();
  if (more) return;
  emscripten_cancel_main_loop();
  // Moved out first: finish may release what the frames used, the loop included.
  std::unique_ptr<Loop> owned(loop);
  std::function<int()> finish = std::move(owned->finish);
  owned.reset();
  finish();
}

}  // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  auto* loop = new Loop{std::move(frame), std::move(finish)};
  // 0 frames a second: the browser's animation frames; no simulated infinite loop, so main
  // returns and the page keeps running.
  emscripten_set_main_loop_arg(&OneFrame, loop, 0, 0);
  return 0;
}

bool HostPacesFrames() { return true; }

}  // namespace app
