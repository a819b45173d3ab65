#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/LayerCache.hpp"

namespace sdl_tests {
namespace {

using engine::DrawList;
using engine::LayerCache;

constexpr int kWidth = 120;
constexpr int kHeight = 200;

// A software renderer drawing into a surface of the window's pixel format.
struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Canvas() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // The colours only: the fourth byte of a pixel of this format means nothing (blits leave what
  // they like there).
  std::vector<Uint32> Pixels() const {
    std::vector<Uint32> out(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * kWidth],
                  static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, kWidth * sizeof(Uint32));
    for (Uint32& pixel : out) pixel &= 0x00ffffff;
    return out;
  }
};

// A texture of w x h pixels, a gradient with the given alpha, made on that renderer.
SDL_Texture* Picture(SDL_Renderer* renderer, int w, int h, Uint8 alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          SDL_MapRGBA(s->format, static_cast<Uint8>(x * 255 / w), static_cast<Uint8>(y * 255 / h), 90, alpha);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  SDL_FreeSurface(s);
  if (alpha == 255)
    engine::MarkOpaque(t);
  else
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// The same textures on two renderers: one renders through the cache, the other plainly.
struct Pictures {
  SDL_Texture* background;
  SDL_Texture* glass;
  SDL_Texture* badge;
};

Pictures Make(SDL_Renderer* r) {
  return {Picture(r, kWidth, kHeight, 255), Picture(r, 90, 150, 160), Picture(r, 20, 16, 200)};
}

struct Scene {
  const char* name;
  bool stillClip;     // the still part ends inside a clip
  bool coversEnough;  // the still part covers enough of the screen to be kept
};

// Frame `frame` of a screen whose beginning is still and whose end moves (a countdown).
DrawList Frame(const Pictures& p, const Scene& scene, int frame) {
  DrawList list;
  list.Clear({30, 40, 50, 255});
  if (scene.coversEnough) {
    list.Copy(p.background, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    list.Fill({0, 0, kWidth, kHeight}, {12, 14, 30, 140});
    list.Copy(p.glass, {10, 20, 90, 150}, {255, 255, 255, 255});
    list.Fill({0, 0, kWidth, kHeight}, {10, 12, 20, 240});
  } else {
    list.Fill({5, 5, 30, 30}, {200, 10, 10, 128});
  }
  if (scene.stillClip) {
    SDL_Rect clip{15, 25, 60, 80};
    list.Clip(&clip);
  }
  list.Copy(p.badge, {static_cast<float>(frame * 3), 30.0f + static_cast<float>(frame), 20, 16},
            {255, 255, 255, static_cast<Uint8>(120 + frame * 10)});
  list.Fill({static_cast<float>(frame), 60, 25, 25}, {255, 200, 0, 100});
  // As the scene's lists do: a clip ends within its frame.
  if (scene.stillClip) list.Clip(nullptr);
  return list;
}

TEST(LayerCacheTest, FramesMatchThePlainDrawingWhetherALayerIsKeptOrNot) {
  const Scene scenes[] = {
      {"still screen under a moving badge", false, true},
      {"still part ends inside a clip", true, true},
      {"still part too small to keep", false, false},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    Canvas cached, plain;
    Pictures a = Make(cached.renderer), b = Make(plain.renderer);
    LayerCache cache(cached.renderer);
    for (int frame = 0; frame < 8; ++frame) {
      cache.Render(Frame(a, scene, frame));
      Frame(b, scene, frame).Render(plain.renderer);
      ASSERT_EQ(cached.Pixels(), plain.Pixels()) << "frame " << frame;
    }
    EXPECT_EQ(cache.LayersMade() > 0, scene.coversEnough);
    EXPECT_EQ(cache.LayerLength() > 0, scene.coversEnough);
  }
}

TEST(LayerCacheTest, ALayerInUseTakesInCallsThatStayStill) {
  // A panel comes over a kept screen and stays: the layer takes it in, the picture unchanged.
  Canvas cached, plain;
  Pictures a = Make(cached.renderer), b = Make(plain.renderer);
  auto frame = [](const Pictures& p, int n) {
    DrawList list;
    list.Clear({30, 40, 50, 255});
    list.Copy(p.background, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    list.Fill({0, 0, kWidth, kHeight}, {12, 14, 30, 140});
    list.Fill({0, 0, kWidth, kHeight}, {40, 10, 30, 90});
    if (n >= 4) list.Copy(p.glass, {10, 20, 90, 150}, {255, 255, 255, 255});
    list.Copy(p.badge, {static_cast<float>(n * 3), 30, 20, 16}, {255, 255, 255, 200});
    return list;
  };
  LayerCache cache(cached.renderer);
  size_t heldBefore = 0;
  for (int n = 0; n < 8; ++n) {
    cache.Render(frame(a, n));
    frame(b, n).Render(plain.renderer);
    ASSERT_EQ(cached.Pixels(), plain.Pixels()) << "frame " << n;
    if (n == 3) heldBefore = cache.LayerLength();
  }
  EXPECT_EQ(heldBefore, 4u);
  EXPECT_EQ(cache.LayerLength(), 5u);
}

TEST(LayerCacheTest, ALayerHoldingADestroyedTextureIsNotUsedAgain) {
  Canvas cached, plain;
  Pictures a = Make(cached.renderer), b = Make(plain.renderer);
  const Scene scene{"", false, true};
  LayerCache cache(cached.renderer);
  for (int frame = 0; frame < 5; ++frame) cache.Render(Frame(a, scene, frame));
  ASSERT_GT(cache.LayerLength(), 0u);
  // The glass goes; a new texture may take its address, so the layer must not be trusted.
  SDL_DestroyTexture(a.glass);
  cache.Forget({a.glass});
  EXPECT_EQ(cache.LayerLength(), 0u);
  a.glass = Picture(cached.renderer, 90, 150, 60);
  SDL_DestroyTexture(b.glass);
  b.glass = Picture(plain.renderer, 90, 150, 60);
  cache.Render(Frame(a, scene, 5));
  Frame(b, scene, 5).Render(plain.renderer);
  EXPECT_EQ(cached.Pixels(), plain.Pixels());
  // Textures it does not hold leave it alone.
  for (int frame = 6; frame < 10; ++frame) cache.Render(Frame(a, scene, frame));
  ASSERT_GT(cache.LayerLength(), 0u);
  SDL_Texture* other = Picture(cached.renderer, 4, 4, 255);
  cache.Forget({other});
  EXPECT_GT(cache.LayerLength(), 0u);
  SDL_DestroyTexture(other);
}

TEST(LayerCacheTest, AListKeptLeavesTheScreenAloneAndBeginsTheFramesAfterIt) {
  // A capture under an overlay: the list without the overlay is kept as the layer, the screen
  // untouched; the next frame, the same list with the overlay on top, takes it from the layer.
  Canvas cached, plain;
  Pictures a = Make(cached.renderer), b = Make(plain.renderer);
  auto under = [](const Pictures& p) {
    DrawList list;
    list.Clear({30, 40, 50, 255});
    list.Copy(p.background, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
    list.Fill({0, 0, kWidth, kHeight}, {12, 14, 30, 140});
    return list;
  };
  LayerCache cache(cached.renderer);
  const std::vector<Uint32> before = cached.Pixels();
  SDL_Texture* layer = cache.Keep(under(a));
  ASSERT_TRUE(layer);
  EXPECT_EQ(cached.Pixels(), before);
  // What the layer holds is the list's picture.
  under(b).Render(plain.renderer);
  SDL_SetRenderTarget(cached.renderer, layer);
  std::vector<Uint32> kept(static_cast<size_t>(kWidth) * kHeight);
  ASSERT_EQ(SDL_RenderReadPixels(cached.renderer, nullptr, SDL_PIXELFORMAT_RGB888, kept.data(), kWidth * 4), 0);
  SDL_SetRenderTarget(cached.renderer, nullptr);
  for (Uint32& pixel : kept) pixel &= 0x00ffffff;
  EXPECT_EQ(kept, plain.Pixels());
  DrawList over = under(a), overPlain = under(b);
  over.Copy(a.glass, {10, 20, 90, 150}, {255, 255, 255, 255});
  overPlain.Copy(b.glass, {10, 20, 90, 150}, {255, 255, 255, 255});
  cache.Render(over);
  overPlain.Render(plain.renderer);
  EXPECT_EQ(cached.Pixels(), plain.Pixels());
  EXPECT_EQ(cache.LayersMade(), 1);
  EXPECT_EQ(cache.LayerLength(), under(a).Commands().size());
}

TEST(LayerCacheTest, DrawsIntoATargetTextureAsIntoTheScreen) {
  // A window beyond the size cap is drawn into a texture and scaled up: the layer comes back
  // to that target.
  Canvas cached, plain;
  Pictures a = Make(cached.renderer), b = Make(plain.renderer);
  SDL_Texture* target =
      SDL_CreateTexture(cached.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
  ASSERT_TRUE(target) << SDL_GetError();
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
  const Scene scene{"", true, true};
  LayerCache cache(cached.renderer);
  for (int frame = 0; frame < 6; ++frame) {
    SDL_SetRenderTarget(cached.renderer, target);
    cache.Render(Frame(a, scene, frame));
    SDL_SetRenderTarget(cached.renderer, nullptr);
    SDL_RenderCopy(cached.renderer, target, nullptr, nullptr);
    Frame(b, scene, frame).Render(plain.renderer);
    ASSERT_EQ(cached.Pixels(), plain.Pixels()) << "frame " << frame;
  }
  EXPECT_GT(cache.LayerLength(), 0u);
}

// A software renderer on a hidden window, as the game draws on the desktop. Its surface in
// plain memory, as the backend has it offscreen (not through an OpenGL texture).
bool PlainWindowSurfaces() { return SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0") == SDL_TRUE; }

struct WindowCanvas {
  bool plain = PlainWindowSurfaces();
  SDL_Window* window = SDL_CreateWindow("layer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ~WindowCanvas() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }
  std::vector<Uint32> Pixels(SDL_Texture* from = nullptr) const {
    std::vector<Uint32> out(static_cast<size_t>(kWidth) * kHeight);
    SDL_SetRenderTarget(renderer, from);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), kWidth * 4), 0);
    SDL_SetRenderTarget(renderer, nullptr);
    for (Uint32& pixel : out) pixel &= 0x00ffffff;
    return out;
  }
};

DrawList Under(const Pictures& p) {
  DrawList list;
  list.Clear({30, 40, 50, 255});
  list.Copy(p.background, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
  list.Fill({0, 0, kWidth, kHeight}, {12, 14, 30, 140});
  list.Copy(p.glass, {10, 20, 90, 150}, {255, 255, 255, 255});
  return list;
}

DrawList Over(const Pictures& p, int frame) {
  DrawList list = Under(p);
  list.Fill({0, 0, kWidth, kHeight}, {10, 12, 20, 240});
  list.Copy(p.badge, {static_cast<float>(frame * 3), 30, 20, 16}, {255, 255, 255, 200});
  return list;
}

TEST(LayerCacheTest, AListTakenFromTheScreenIsTheLayerTheFramesAfterItBeginWith) {
  // A capture under an overlay drawn on the screen: its pixels become the layer, and the frames
  // with the overlay on top draw what plain drawing does.
  WindowCanvas cached;
  Canvas plain;
  ASSERT_TRUE(cached.window && cached.renderer);
  Pictures a = Make(cached.renderer), b = Make(plain.renderer);
  LayerCache cache(cached.renderer);
  cache.Render(Under(a));
  SDL_Texture* layer = cache.TakeScreen(Under(a));
  ASSERT_TRUE(layer);
  EXPECT_EQ(cache.LayerLength(), Under(a).Commands().size());
  Under(b).Render(plain.renderer);
  EXPECT_EQ(cached.Pixels(layer), plain.Pixels());
  for (int frame = 0; frame < 4; ++frame) {
    cache.Render(Over(a, frame));
    Over(b, frame).Render(plain.renderer);
    ASSERT_EQ(cached.Pixels(), plain.Pixels()) << "frame " << frame;
  }
  EXPECT_EQ(cache.LayersMade(), 2);  // taken, then drawn on with the overlay's still part
  // Taken again, then drawn on without the screen (a capture kept): the screen no longer
  // holds what the layer does.
  cache.Render(Under(a));
  ASSERT_TRUE(cache.TakeScreen(Under(a)));
  ASSERT_TRUE(cache.Keep(Over(a, 7)));
  cache.Render(Over(a, 7));
  Over(b, 7).Render(plain.renderer);
  EXPECT_EQ(cached.Pixels(), plain.Pixels());
  // A renderer that does not draw on a window's surface has no screen to take.
  Canvas surface;
  Pictures c = Make(surface.renderer);
  LayerCache other(surface.renderer);
  other.Render(Under(c));
  EXPECT_EQ(other.TakeScreen(Under(c)), nullptr);
  EXPECT_EQ(other.LayerLength(), 0u);
}

struct ChangeCase {
  const char* name;
  // Does something to a cache whose layer holds Under(p).
  void (*change)(LayerCache& cache, const Pictures& p);
  int calls;
};

TEST(LayerCacheTest, AReaderOfTheLayerIsCalledOnceBeforeItChangesAndNotWhileItIsOnlyCopied) {
  const ChangeCase cases[] = {
      {"copied by frames that begin with it",
       [](LayerCache& cache, const Pictures& p) {
         cache.Render(Over(p, 0));
         cache.Render(Over(p, 1));
       },
       0},
      {"drawn on by frames that stay still further",
       [](LayerCache& cache, const Pictures& p) {
         for (int frame = 0; frame < 4; ++frame) cache.Render(Over(p, frame % 2));
       },
       1},
      {"replaced by a list kept", [](LayerCache& cache, const Pictures& p) { cache.Keep(Over(p, 0)); }, 1},
      {"let go twice",
       [](LayerCache& cache, const Pictures&) {
         cache.Clear();
         cache.Clear();
       },
       1},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowCanvas canvas;
    Pictures p = Make(canvas.renderer);
    LayerCache cache(canvas.renderer);
    cache.Render(Under(p));
    SDL_Texture* layer = cache.TakeScreen(Under(p));
    ASSERT_TRUE(layer);
    const std::vector<Uint32> taken = canvas.Pixels(layer);
    int calls = 0;
    std::vector<Uint32> seen;
    // Called before the change: the layer still holds what was taken.
    cache.BeforeChange([&] {
      ++calls;
      seen = canvas.Pixels(layer);
    });
    c.change(cache, p);
    EXPECT_EQ(calls, c.calls);
    if (calls > 0) {
      EXPECT_EQ(seen, taken);
    }
    // The reader goes before the cache does.
    cache.BeforeChange(nullptr);
  }
}

}  // namespace
}  // namespace sdl_tests
