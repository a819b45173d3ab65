#include "engine/backend/sdl/FrameCapture.hpp"

#include <SDL_image.h>

#include "engine/backend/sdl/SceneRenderer.hpp"
#include "engine/core/FileWrite.hpp"
#include "engine/core/Log.hpp"

namespace engine {

FrameCapture::FrameCapture(SDL_Renderer* renderer, bool softwareRenderer)
    : _renderer(renderer), _software(softwareRenderer) {}

FrameCapture::~FrameCapture() {
  if (_target) SDL_DestroyTexture(_target);
}

bool FrameCapture::EnsureTarget(int width, int height) {
  if (_target && _targetWidth == width && _targetHeight == height) return true;
  if (_target) SDL_DestroyTexture(_target);
  _kept = false;
  _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!_target) {
    Log::Error(std::string("Cannot create the frame texture: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
  _targetWidth = width;
  _targetHeight = height;
  return true;
}

void FrameCapture::Present(SceneRenderer& scene, int width, int height) {
  bool target = !_software && EnsureTarget(width, height);
  if (target) SDL_SetRenderTarget(_renderer, _target);
  scene.Render();
  if (target) {
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
  }
  SDL_RenderPresent(_renderer);
  _kept = target || _software;
  _width = width;
  _height = height;
}

void FrameCapture::WindowResized() {
  if (_software) _kept = false;  // a new window surface
}

void FrameCapture::DeviceReset() {
  if (_target) SDL_DestroyTexture(_target);
  _target = nullptr;
  _kept = false;
}

bool FrameCapture::ReadLastFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (!_kept || (!_software && !_target)) return false;
  width = _software ? _width : _targetWidth;
  height = _software ? _height : _targetHeight;
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  SDL_SetRenderTarget(_renderer, _software ? nullptr : _target);
  int rc = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3);
  SDL_SetRenderTarget(_renderer, previous);
  if (rc != 0) {
    Log::Error(std::string("Cannot read the frame's pixels: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool FrameCapture::SaveQueued(SceneRenderer& scene, int width, int height, const DrawList* shown) {
  if (_pending.empty()) return false;
  std::vector<std::string> paths;
  paths.swap(_pending);
  if (!SceneRenderer::HasOverlay()) {
    for (const auto& path : paths) SaveLastFrame(path);
    return true;
  }
  // An ad or the chooser lies over the game: the capture shows the game under it. It is drawn
  // where the frame is kept (the window's surface, or the frame texture), read back, and the
  // frame on screen is drawn there again from its list, unpresented, so the screen never
  // changes. No full-screen texture of its own: made at a game over, beside the play field's
  // and the panel's textures, it would set the run's peak memory.
  bool ok = _software || EnsureTarget(width, height);
  std::vector<std::uint8_t> rgb;
  if (ok) {
    const bool restorable = _kept && shown;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, _software ? nullptr : _target);
    scene.Draw(false);
    scene.Render();
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) == 0;
    // Drawing the capture made textures but destroyed none: the shown list is still good.
    if (restorable) {
      shown->Render(_renderer);
    } else {
      _kept = false;
    }
    SDL_SetRenderTarget(_renderer, previous);
  }
  if (!ok) Log::Error(std::string("Cannot draw the capture: ") + SDL_GetError());
  for (const auto& path : paths) {
    if (ok) SaveRgb(rgb, width, height, path);
  }
  return true;
}

bool FrameCapture::SaveLastFrame(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadLastFrame(rgb, w, h)) {
    Log::Error("Screenshot " + path + ": no frame has been presented yet");
    return false;
  }
  return SaveRgb(rgb, w, h, path);
}

bool FrameCapture::SaveRgb(std::vector<std::uint8_t>& rgb, int w, int h, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    Log::Error(std::string("Screenshot: ") + SDL_GetError());
    return false;
  }
  // Encoded in memory first: SDL_image's own file writing does not check its writes, so on a
  // full disk it would report success for a short file.
  std::string jpeg;
  SDL_RWops* sink = SDL_AllocRW();
  int rc = -1;
  if (sink) {
    sink->hidden.unknown.data1 = &jpeg;
    sink->size = [](SDL_RWops* rw) -> Sint64 {
      return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("the JPEG sink cannot seek"); };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
      static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
      return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
      SDL_FreeRW(rw);
      return 0;
    };
    rc = IMG_SaveJPG_RW(surface, sink, 1, 90);
  } else {
    IMG_SetError("%s", SDL_GetError());
  }
  SDL_FreeSurface(surface);
  if (rc != 0 || jpeg.empty()) {
    Log::Error("Screenshot " + path + ": cannot encode the JPEG: " + IMG_GetError());
    return false;
  }
  // Written aside, flushed and renamed, so a reader never sees half a file and a failed write
  // keeps the previous screenshot.
  std::string error;
  if (!FileWrite::ReplaceAtomically(path, jpeg, error)) {
    Log::Error("Screenshot " + path + ": " + error + "; the previous file, if any, is kept");
    return false;
  }
  return true;
}

}  // namespace engine
