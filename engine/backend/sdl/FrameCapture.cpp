#include "engine/backend/sdl/FrameCapture.hpp"

#include <algorithm>
#include <utility>

#include "engine/backend/sdl/SceneRenderer.hpp"
#include "engine/core/Log.hpp"

namespace engine {

FrameCapture::FrameCapture(SDL_Renderer* renderer, bool softwareRenderer)
    : _renderer(renderer), _software(softwareRenderer) {}

FrameCapture::~FrameCapture() {
  ReadDeferred();
  if (_target) SDL_DestroyTexture(_target);
}

void FrameCapture::ReadDeferred() {
  if (!_deferred.layer) return;
  Deferred d = std::exchange(_deferred, {});
  // Read once: the layer's own hook is not wanted any more.
  d.scene->BeforeLayerChanges(nullptr);
  std::vector<std::uint8_t> pixels;
  Uint32 format = 0;
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  const bool ok = SDL_SetRenderTarget(_renderer, d.layer) == 0 && ReadTarget(pixels, d.width, d.height, format);
  SDL_SetRenderTarget(_renderer, previous);
  if (ok) _writer.Queue(std::move(pixels), d.width, d.height, std::move(d.paths), format);
  else Log::Error(std::string("Cannot read the capture back: ") + SDL_GetError());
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
  bool target = DrawsToTarget() && EnsureTarget(width, height);
  if (target) SDL_SetRenderTarget(_renderer, _target);
  scene.Render();
  if (target) {
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
  }
  SDL_RenderPresent(_renderer);
  _kept = target || (_software && !_capped);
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
  std::vector<std::uint8_t> pixels;
  Uint32 format = 0;
  if (!ReadLast(pixels, width, height, format)) return false;
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const int bytes = SDL_BYTESPERPIXEL(format);
  if (SDL_ConvertPixels(width, height, format, pixels.data(), width * bytes, SDL_PIXELFORMAT_RGB24, rgb.data(),
                        width * 3) != 0) {
    Log::Error(std::string("Cannot read the frame's pixels: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool FrameCapture::ReadLast(std::vector<std::uint8_t>& pixels, int& width, int& height, Uint32& format) {
  if (!_kept || (DrawsToTarget() && !_target)) return false;
  width = DrawsToTarget() ? _targetWidth : _width;
  height = DrawsToTarget() ? _targetHeight : _height;
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  SDL_SetRenderTarget(_renderer, DrawsToTarget() ? _target : nullptr);
  const bool ok = ReadTarget(pixels, width, height, format);
  SDL_SetRenderTarget(_renderer, previous);
  return ok;
}

bool FrameCapture::ReadTarget(std::vector<std::uint8_t>& pixels, int width, int height, Uint32& format) {
  format = SDL_PIXELFORMAT_UNKNOWN;
  if (SDL_Texture* target = SDL_GetRenderTarget(_renderer))
    SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
  else if (SDL_Window* window = SDL_RenderGetWindow(_renderer))
    format = SDL_GetWindowPixelFormat(window);
  // A format the encoder may not take as it is: plain RGB, converted here.
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) format = SDL_PIXELFORMAT_RGB24;
  const int bytes = SDL_BYTESPERPIXEL(format);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes));
  if (SDL_RenderReadPixels(_renderer, nullptr, format, pixels.data(), width * bytes) != 0) {
    Log::Error(std::string("Cannot read the frame's pixels: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool FrameCapture::SaveQueued(SceneRenderer& scene, int width, int height, const DrawList* shown) {
  if (_pending.empty()) return false;
  // An earlier capture still in the layer is read before anything is drawn.
  ReadDeferred();
  std::vector<std::string> paths;
  paths.swap(_pending);
  if (!SceneRenderer::HasOverlay()) {
    // The pixels are read here; encoding and writing them is the writer's, behind the frame.
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    Uint32 format = 0;
    if (ReadLast(pixels, w, h, format))
      _writer.Queue(std::move(pixels), w, h, std::move(paths), format);
    else Log::Error("Screenshot: no frame has been presented yet");
    return true;
  }
  // An ad or the chooser lies over the game: the capture shows the game under it. On the
  // software renderer it becomes the scene's layer (which the frames after it begin with).
  // Elsewhere it is drawn where the frame is kept (the window's surface, or the frame
  // texture), read back, and the frame on screen is drawn there again, unpresented, so the
  // screen never changes; no full-screen texture of its own: made at a game over, beside the
  // play field's and the panel's textures, it would set the run's peak memory.
  bool ok = !DrawsToTarget() || EnsureTarget(width, height);
  bool deferred = false;
  std::vector<std::uint8_t> pixels;
  Uint32 format = 0;
  if (ok) {
    const bool restorable = _kept && shown;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, DrawsToTarget() ? _target : nullptr);
    scene.Draw(false);
    // The software renderer drawing on its window: the capture is drawn on the screen, whose
    // blended fills are the fastest to draw, and copied into the layer; reading the layer back
    // waits for the next frame (ReadDeferred), or for anything that would change the layer first.
    const bool onScreen = !DrawsToTarget() && scene.Layered();
    if (onScreen) scene.Render();
    SDL_Texture* onScreenLayer = onScreen ? scene.TakeScreenAsLayer() : nullptr;
    if (onScreenLayer) {
      deferred = true;
      _deferred = {&scene, onScreenLayer, width, height, {}};
      _deferred.paths.swap(paths);
      scene.BeforeLayerChanges([this] { ReadDeferred(); });
      // The frame with the overlay is drawn next and begins with the layer.
      _kept = false;
    } else if (SDL_Texture* layer = onScreen ? nullptr : scene.KeepAsLayer()) {
      // Drawn into the layer alone and read from there, the screen is left as it is; the
      // frames after it begin with that layer (the same game under the same overlay).
      SDL_SetRenderTarget(_renderer, layer);
      ok = ReadTarget(pixels, width, height, format);
    } else {
      if (!onScreen) scene.Render();
      ok = ReadTarget(pixels, width, height, format);
      // Drawing the capture made textures but destroyed none: the shown list is still good.
      // The overlays are drawn last, so the capture is most often the beginning of what is
      // shown: drawing the rest over it gives the shown frame back.
      const auto& capture = scene.List().Commands();
      const auto& frame = shown ? shown->Commands() : capture;
      if (restorable && capture.size() <= frame.size() && std::equal(capture.begin(), capture.end(), frame.begin()))
        DrawList::RenderRange(_renderer, frame, capture.size(), frame.size());
      else if (restorable)
        shown->Render(_renderer);
      else
        _kept = false;
    }
    SDL_SetRenderTarget(_renderer, previous);
  }
  if (!ok) Log::Error(std::string("Cannot draw the capture: ") + SDL_GetError());
  if (ok && !deferred) _writer.Queue(std::move(pixels), width, height, std::move(paths), format);
  return true;
}

bool FrameCapture::SaveLastFrame(const std::string& path) {
  // A capture still being written must not land over this newer one.
  FinishWrites();
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!ReadLastFrame(rgb, w, h)) {
    Log::Error("Screenshot " + path + ": no frame has been presented yet");
    return false;
  }
  return ScreenshotWriter::Write(rgb, w, h, path);
}

}  // namespace engine
