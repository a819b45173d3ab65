#pragma once
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"
#include "tests/support/TempDir.hpp"

namespace sdl_tests {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline bool Near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Pixels of one frame, RGB, rows top to bottom.
struct Frame {
  std::vector<std::uint8_t> rgb;
  int width = 0;
  int height = 0;
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // Pixels in the rectangle that differ from `background`.
  int CountDifferent(int x0, int y0, int x1, int y1, Rgb background) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!Near(At(x, y), background, 24)) ++n;
    return n;
  }
};

// Pixels of an image file (a saved screenshot); false, with SDL_image's error, when unreadable.
inline bool LoadImageFile(const std::string& path, Frame& frame, std::string& error) {
  SDL_Surface* image = IMG_Load(path.c_str());
  if (!image) {
    error = IMG_GetError();
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(image);
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  frame.width = rgb->w;
  frame.height = rgb->h;
  frame.rgb.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3);
  for (int y = 0; y < frame.height; ++y)
    std::copy_n(static_cast<std::uint8_t*>(rgb->pixels) + y * rgb->pitch, frame.width * 3,
                frame.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width) * 3);
  SDL_FreeSurface(rgb);
  return true;
}

// An offscreen SDL backend (software renderer) at 540 x 960 pixels on a fresh data folder, with
// the test art of tests/engine/backend/sdl/data; torn down after each test.
class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::SetRoot(ZOBRIN_SDL_TEST_DATA);
    engine::SdlBackend::Options options;
    options.offscreen = true;
    options.width = 540;
    options.height = 960;
    options.dataPath = dir.Path();
    Configure(options);
    backend = std::make_unique<engine::SdlBackend>(options);
    ASSERT_TRUE(backend->Ok()) << backend->Error();
  }
  void TearDown() override {
    backend.reset();
    engine::Assets::SetRoot("");
  }
  virtual void Configure(engine::SdlBackend::Options&) {}

  // Runs frames (events, step, draw) with a fixed frame time.
  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) backend->RunFrame(1.0f / 60.0f);
  }
  // Steps one frame and returns what it showed.
  Frame Shot() {
    Run(1);
    Frame f;
    EXPECT_TRUE(backend->Capture().ReadLastFrame(f.rgb, f.width, f.height));
    return f;
  }
  void PushFinger(Uint32 type, SDL_FingerID finger, float px, float py) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = px / static_cast<float>(backend->PixelWidth());
    e.tfinger.y = py / static_cast<float>(backend->PixelHeight());
    SDL_PushEvent(&e);
  }
  // A finger down at a pixel, one frame, up, one frame: the way a real tap arrives.
  void Tap(float px, float py) {
    PushFinger(SDL_FINGERDOWN, 1, px, py);
    Run(1);
    PushFinger(SDL_FINGERUP, 1, px, py);
    Run(1);
  }
  void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }

  testing_support::TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::SdlBackend> backend;
};

}  // namespace sdl_tests
