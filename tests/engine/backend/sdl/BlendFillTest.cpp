#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/backend/sdl/BlendFill.hpp"
#include "engine/backend/sdl/DrawList.hpp"

namespace sdl_tests {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 64;

// Every value of every channel, in changing neighbours, with no two rows alike.
void Paint(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const unsigned i = static_cast<unsigned>(y * s->w + x);
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          ((i * 3 + static_cast<unsigned>(y)) & 0xff) << 24 | (i & 0xff) << 16 | ((i * 7 + 5) & 0xff) << 8 |
          ((i * 13 + static_cast<unsigned>(y) * 11) & 0xff);
    }
}

std::vector<Uint32> Pixels(SDL_Surface* s) {
  std::vector<Uint32> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(s->w)],
                static_cast<const Uint8*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
  return out;
}

struct FillCase {
  SDL_Color color;
  SDL_Rect rect;
};

// Colours at alphas from barely there to nearly solid, over the whole surface and over parts
// that run off its edges.
const FillCase kCases[] = {
    {{10, 12, 20, 240}, {0, 0, kWidth, kHeight}}, {{12, 14, 30, 140}, {0, 0, kWidth, kHeight}},
    {{255, 255, 255, 1}, {3, 5, 100, 20}},        {{0, 0, 0, 254}, {-10, -4, 80, 90}},
    {{255, 0, 128, 128}, {200, 40, 100, 40}},     {{1, 254, 77, 14}, {0, 0, kWidth, kHeight}},
};

// Each case drawn by SDL's software renderer and by BlendFill, on surfaces of the window's format
// and of the layers' format: the same bytes, the fourth one included.
TEST(BlendFillTest, MatchesTheSoftwareRendererPixelForPixel) {
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
    for (const FillCase& c : kCases) {
      SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " alpha " << int(c.color.a) << " at "
                                      << c.rect.x << "," << c.rect.y);
      SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
      SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
      ASSERT_TRUE(bySdl && ours);
      Paint(bySdl);
      Paint(ours);
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
      ASSERT_NE(renderer, nullptr);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRect(renderer, &c.rect);
      SDL_RenderFlush(renderer);
      ASSERT_TRUE(engine::BlendFill(ours, c.rect, c.color));
      EXPECT_EQ(Pixels(ours), Pixels(bySdl));
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(bySdl);
      SDL_FreeSurface(ours);
    }
}

TEST(BlendFillTest, RefusesFormatsItDoesNotKnow) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(s, nullptr);
  Paint(s);
  const std::vector<Uint32> before = Pixels(s);
  EXPECT_FALSE(engine::BlendFill(s, {0, 0, 8, 8}, {10, 20, 30, 100}));
  EXPECT_EQ(Pixels(s), before);
  SDL_FreeSurface(s);
}

// A window's software renderer: a list with fills among copies, under a clip and without,
// drawn through DrawList (which fills the window's surface itself) and through SDL alone.
TEST(BlendFillTest, DrawListOnAWindowDrawsWhatSdlDraws) {
  // The window's surface in plain memory, as the backend has it offscreen.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("fill", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr);
  SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  Paint(art);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, art);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(art);

  engine::DrawList list;
  list.Clear({40, 50, 60, 255});
  list.Copy(texture, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
  list.Fill({0, 0, kWidth, kHeight}, {12, 14, 30, 140});
  const SDL_Rect clip{20, 10, 100, 30};
  list.Clip(&clip);
  list.Copy(texture, {30, 5, 60, 40}, {255, 255, 255, 200});
  list.Fill({0, 0, kWidth, kHeight}, {10, 12, 20, 240});
  list.Clip(nullptr);
  list.Fill({100.5f, 3, 40, 40}, {200, 100, 0, 90});  // fractional: SDL's own
  list.Fill({5, 50, 300, 30}, {0, 0, 255, 60});

  auto draw = [&](bool throughList) {
    if (throughList) {
      list.Render(renderer);
    } else {
      for (const engine::DrawCommand& c : list.Commands()) {
        if (c.kind != engine::DrawCommand::Kind::Fill) {
          engine::DrawList::RenderRange(renderer, {c}, 0, 1);
          continue;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer, &c.rect);
      }
    }
    std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kWidth * 4);
    for (Uint32& p : pixels) p &= 0x00ffffff;
    return pixels;
  };
  const std::vector<Uint32> bySdl = draw(false);
  EXPECT_EQ(draw(true), bySdl);
  // The fills did blend: the dimmed picture is not the plain one.
  engine::DrawList plain;
  plain.Clear({40, 50, 60, 255});
  plain.Copy(texture, {0, 0, kWidth, kHeight}, {255, 255, 255, 255});
  plain.Render(renderer);
  std::vector<Uint32> undimmed(static_cast<size_t>(kWidth) * kHeight);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, undimmed.data(), kWidth * 4);
  for (Uint32& p : undimmed) p &= 0x00ffffff;
  EXPECT_NE(undimmed, bySdl);

  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace sdl_tests
