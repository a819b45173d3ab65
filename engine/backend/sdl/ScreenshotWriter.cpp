#include "engine/backend/sdl/ScreenshotWriter.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/FileWrite.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Four bytes a pixel made three (RGB, the encoder's own) where they lie: the encoder would
// otherwise convert into a second full-screen buffer.
void ToRgbInPlace(std::vector<std::uint8_t>& pixels, int width, int height, Uint32& format) {
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) return;
  SDL_PixelFormat* f = SDL_AllocFormat(format);
  if (!f) return;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixels.size() >= count * 4) {
    for (size_t i = 0; i < count; ++i) {
      Uint32 p = 0;
      std::memcpy(&p, &pixels[i * 4], 4);
      pixels[i * 3] = static_cast<std::uint8_t>((p & f->Rmask) >> f->Rshift);
      pixels[i * 3 + 1] = static_cast<std::uint8_t>((p & f->Gmask) >> f->Gshift);
      pixels[i * 3 + 2] = static_cast<std::uint8_t>((p & f->Bmask) >> f->Bshift);
    }
    pixels.resize(count * 3);
    format = SDL_PIXELFORMAT_RGB24;
  }
  SDL_FreeFormat(f);
}

}  // namespace

ScreenshotWriter::~ScreenshotWriter() { DurableWrites::Finish(_last); }

void ScreenshotWriter::Queue(std::vector<std::uint8_t> rgb, int width, int height, std::vector<std::string> paths,
                             Uint32 format) {
  _last = DurableWrites::Queue([rgb = std::move(rgb), width, height, paths = std::move(paths), format]() mutable {
    ToRgbInPlace(rgb, width, height, format);
    for (const auto& path : paths) Write(rgb, width, height, path, format);
    std::vector<std::uint8_t>().swap(rgb);
#ifdef __GLIBC__
    // The capture's megabytes were freed in the middle of the heap: hand them back.
    malloc_trim(0);
#endif
  });
}

bool ScreenshotWriter::Wait(double seconds) { return DurableWrites::Wait(_last, seconds); }

void ScreenshotWriter::Finish() { DurableWrites::Finish(_last); }

bool ScreenshotWriter::Busy() const { return !DurableWrites::IsDone(_last); }

bool ScreenshotWriter::Write(const std::vector<std::uint8_t>& rgb, int w, int h, const std::string& path,
                             Uint32 format) {
  const int bytes = SDL_BYTESPERPIXEL(format);
  SDL_Surface* surface = bytes == 3 || bytes == 4
                             ? SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgb.data()), w, h,
                                                                  bytes * 8, w * bytes, format)
                             : nullptr;
  if (!surface && bytes != 3 && bytes != 4) SDL_SetError("a pixel format of %d bytes", bytes);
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
