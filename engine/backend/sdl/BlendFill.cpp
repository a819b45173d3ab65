#include "engine/backend/sdl/BlendFill.hpp"

#include <cmath>
#include <cstddef>

namespace engine {
namespace {

// v * k / 255 rounded down, for v * k <= 65535, without a division: the compiler makes the loop
// below wide.
inline unsigned MulDiv255(unsigned v, unsigned k) {
  const unsigned x = v * k;
  return (x + 1 + (x >> 8)) >> 8;
}

bool Whole(float v) { return std::floor(v) == v && std::fabs(v) < 1e8f; }

}  // namespace

bool BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color) {
  if (!surface || SDL_MUSTLOCK(surface)) return false;
  const Uint32 format = surface->format->format;
  const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
  if (!alpha && format != SDL_PIXELFORMAT_RGB888) return false;
  SDL_Rect area;
  if (!SDL_IntersectRect(&rect, &surface->clip_rect, &area)) return true;
  // SDL's arithmetic: each colour channel d * (255 - a) / 255 + c * a / 255, the alpha channel
  // d * (255 - a) / 255 + a, each product rounded down; an RGB888 pixel gets a zero fourth byte. Done a byte at a time
  // with the factors repeating every four bytes, which the compiler turns into wide operations.
  const unsigned a = color.a, inva = 255 - a;
  const Uint8 channelShift[4] = {0, 8, 16, 24};  // of each byte of a pixel, in memory order
  Uint8 keep[4], add[4];
  const Uint32 colorWord = static_cast<Uint32>(color.b) | static_cast<Uint32>(color.g) << 8 |
                           static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.a) << 24;
  for (int k = 0; k < 4; ++k) {
    int shift = channelShift[k];
    if (SDL_BYTEORDER == SDL_BIG_ENDIAN) shift = 24 - shift;
    const bool fourth = shift == 24;
    keep[k] = static_cast<Uint8>(fourth && !alpha ? 0 : inva);
    // The alpha channel takes the fill's alpha as it is.
    add[k] = static_cast<Uint8>(fourth ? (alpha ? a : 0) : ((colorWord >> shift) & 0xff) * a / 255);
  }
  const size_t bytes = static_cast<size_t>(area.w) * 4;
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint8* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(area.x) * 4;
    for (size_t i = 0; i < bytes; i += 4)
      for (size_t k = 0; k < 4; ++k) row[i + k] = static_cast<Uint8>(MulDiv255(row[i + k], keep[k]) + add[k]);
  }
  return true;
}

bool BlendFillOnScreen(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color) {
  if (!Whole(rect.x) || !Whole(rect.y) || !Whole(rect.w) || !Whole(rect.h) || rect.w < 1 || rect.h < 1 ||
      SDL_GetRenderTarget(renderer))
    return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  if (!window || sx != 1.0f || sy != 1.0f || viewport.x != 0 || viewport.y != 0) return false;
  // What was queued before lands first; the surface is the renderer's own once it has drawn.
  if (SDL_RenderFlush(renderer) != 0) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  SDL_Rect clip{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
  const SDL_Rect saved = surface->clip_rect;
  SDL_SetClipRect(surface, &clip);
  const SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
                   static_cast<int>(rect.h)};
  const bool done = BlendFill(surface, r, color);
  SDL_SetClipRect(surface, &saved);
  return done;
}

}  // namespace engine
