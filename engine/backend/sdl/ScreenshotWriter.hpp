#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DurableWrites.hpp"

namespace engine {

// Screen captures as JPEG files: encoded in memory, written aside, flushed and renamed into
// place, so a reader never sees half a file and a failed write keeps the previous one.
// Encoding a full screen and flushing it to disk takes a frame's time or more: Queue hands that
// to the durable-writes worker (DurableWrites; in the browser it is done at once), and Wait
// tells when every file asked for is complete. Files queued are written before the writer goes.
class ScreenshotWriter {
 public:
  ScreenshotWriter() = default;
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // `rgb`: rows top to bottom, 3 bytes a pixel, or in `format` (an SDL pixel format of 3 or 4
  // bytes a pixel: the one the frame was read in costs the frame no conversion; the worker
  // converts it for the encoder).
  void Queue(std::vector<std::uint8_t> rgb, int width, int height, std::vector<std::string> paths,
             Uint32 format = SDL_PIXELFORMAT_RGB24);
  // True once every file queued here is written (or has failed, which is logged), waiting up to
  // `seconds` for it.
  bool Wait(double seconds);
  // Waits for every file queued, however long that takes.
  void Finish();
  bool Busy() const;

  // The same work, here and now; false (logged) when the file could not be written.
  static bool Write(const std::vector<std::uint8_t>& rgb, int width, int height, const std::string& path,
                    Uint32 format = SDL_PIXELFORMAT_RGB24);

 private:
  DurableWrites::Ticket _last = DurableWrites::kNone;
};

}  // namespace engine
