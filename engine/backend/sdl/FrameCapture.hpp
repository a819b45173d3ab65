#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/sdl/ScreenshotWriter.hpp"

namespace engine {

class DrawList;
class SceneRenderer;

// Presents frames so that the last one can be read back at any time, and saves screen captures
// from it. The software renderer keeps that frame in the window's surface; a GPU renderer draws
// each frame into a target texture that is then copied to the window (its back buffer is
// undefined after presenting).
//
// A capture that game code requests during a frame step is queued and saved right after that
// frame is presented, so it shows what the frame switched on; a capture asked between frames (a
// script) saves the last presented frame. Never a half-drawn one. A queued capture is read back
// with its frame and encoded and written by a worker (ScreenshotWriter): WaitForWrites tells
// when the files are complete.
//
// Frames larger than the drawn size's cap (SetCapped) go to the target texture on every
// renderer, which is then scaled up to the window.
class FrameCapture {
 public:
  FrameCapture(SDL_Renderer* renderer, bool softwareRenderer);
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Renders the scene's list at this size where it is kept, and presents it.
  void Present(SceneRenderer& scene, int width, int height);
  // Whether the last presented frame is still kept (and so on screen, for a redraw's check).
  bool Kept() const { return _kept; }
  // The window's surface was replaced (a resize) or the render targets were lost.
  void WindowResized();
  void TargetsReset() { _kept = false; }
  // The renderer lost its textures: the target is gone too.
  void DeviceReset();

  // Pixels of the last presented frame, RGB, rows top to bottom; false when none is kept.
  bool ReadLastFrame(std::vector<std::uint8_t>& rgb, int& width, int& height);
  // The last presented frame as a JPEG file (written next to it, then renamed into place).
  bool SaveLastFrame(const std::string& path);

  // Drawn at a size below the window's (scaled up to it).
  void SetCapped(bool capped) {
    if (capped != _capped) _kept = false;
    _capped = capped;
  }
  // True once every capture queued is written, waiting up to `seconds`; FinishWrites waits on.
  bool WaitForWrites(double seconds) {
    ReadDeferred();
    return _writer.Wait(seconds);
  }
  void FinishWrites() {
    ReadDeferred();
    _writer.Finish();
  }
  // A capture kept in the scene's layer and not read back yet is read now and handed to the
  // writer. The backend calls it as a frame begins, so the frame that took the capture does not
  // pay for reading a screen's worth of pixels, and anything that waits for the file in the next
  // step finds it queued.
  void ReadDeferred();

  // Queues a capture for after the frame being stepped is presented.
  void Queue(const std::string& path) { _pending.push_back(path); }
  bool HasQueued() const { return !_pending.empty(); }
  // Saves the queued captures from the frame presented at this size. With an overlay (an ad,
  // the chooser) over the game, the capture shows the game under it and the screen's frame is
  // drawn again from `shown` (null: it cannot be, and the frame is no longer kept); on the
  // software renderer drawing on its window it is drawn on the screen, taken as the scene's
  // layer (which the frame with the overlay then begins with) and read from there by
  // ReadDeferred. True when something was saved or attempted (its buffers are freed: worth
  // trimming the heap).
  bool SaveQueued(SceneRenderer& scene, int width, int height, const DrawList* shown);

 private:
  bool EnsureTarget(int width, int height);
  // The current target's pixels in its own format (no conversion on the frame: the writer's
  // worker converts them), `format` set to it.
  bool ReadTarget(std::vector<std::uint8_t>& pixels, int width, int height, Uint32& format);
  bool ReadLast(std::vector<std::uint8_t>& pixels, int& width, int& height, Uint32& format);
  // Whether frames are drawn into the target texture rather than straight into the window's
  // surface (a GPU renderer, or a window beyond the cap).
  bool DrawsToTarget() const { return !_software || _capped; }

  SDL_Renderer* _renderer;
  bool _software;
  SDL_Texture* _target = nullptr;
  int _targetWidth = 0;
  int _targetHeight = 0;
  int _width = 0;  // of the frame kept in the window's surface
  int _height = 0;
  bool _kept = false;
  bool _capped = false;
  std::vector<std::string> _pending;
  // A capture in the scene's layer, to be read back (ReadDeferred).
  struct Deferred {
    SceneRenderer* scene = nullptr;
    SDL_Texture* layer = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::string> paths;
  };
  Deferred _deferred;
  // Last: gone first, writing what it was handed while the renderer still stands.
  ScreenshotWriter _writer;
};

}  // namespace engine
