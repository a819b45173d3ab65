/*
 * Records a frame's drawing as plain commands, compares them, and replays them on an SDL renderer.
 * The DrawList methods only append; SDL drawing calls happen in RenderRange, which walks the
 * commands in order, so a Clip affects those after it. Textures tagged by MarkOpaque are
 * recognised during replay and copied without blending when their tint allows it. SurfaceIsOpaque
 * supplies the pixel test for such a tag, and SnapToPixels prepares rectangles with whole-pixel
 * edges.
 */
#include "engine/backend/sdl/DrawList.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/backend/sdl/BlendFill.hpp"

namespace engine {
namespace {

bool Same(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// Compares only the fields that the kind uses, so two Clears with the same color match whatever
// else they hold. Floats are compared exactly: a move of a fraction of a pixel makes the commands
// differ. A new field in DrawCommand needs a place here, or changes to it go unnoticed.
bool operator==(const DrawCommand& a, const DrawCommand& b) {
  if (a.kind != b.kind || !Same(a.color, b.color)) return false;
  switch (a.kind) {
    case DrawCommand::Kind::Clear:
      return true;
    case DrawCommand::Kind::Copy:
      return a.texture == b.texture && a.flip == b.flip && Same(a.rect, b.rect);
    case DrawCommand::Kind::Fill:
    case DrawCommand::Kind::Outline:
      return Same(a.rect, b.rect);
    case DrawCommand::Kind::Clip:
      return a.flip == b.flip && Same(a.rect, b.rect);
    case DrawCommand::Kind::Triangle:
      return Same(a.points[0], b.points[0]) && Same(a.points[1], b.points[1]) && Same(a.points[2], b.points[2]);
  }
  return false;
}

void DrawList::Clear(SDL_Color color) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Clear;
  c.color = color;
  _commands.push_back(c);
}

namespace {
// The user data of textures marked opaque.
char opaqueTag;
}  // namespace

// The tag is the address of opaqueTag, not its value, so it cannot equal another object's pointer.
// It occupies the texture's single user data slot: storing something else there makes IsOpaque
// return false.
void MarkOpaque(SDL_Texture* texture) {
  SDL_SetTextureUserData(texture, &opaqueTag);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

bool IsOpaque(SDL_Texture* texture) { return SDL_GetTextureUserData(texture) == &opaqueTag; }

bool SurfaceIsOpaque(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4) return false;
  // A surface that cannot be locked counts as not opaque, the answer that keeps blending on.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  // A row's pixels ANDed together, with no branch a pixel (the compiler makes it wide): every
  // picture is looked at once as it is made, most of them on the main thread at start-up.
  for (int y = 0; y < surface->h && opaque; ++y) {
    const Uint8* bytes = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    const auto* row = reinterpret_cast<const Uint32*>(bytes);
    // Starts with all bits set, so an alpha bit survives only if every pixel in the row has it.
    // With an alpha mask of 0xFF000000, one pixel of alpha 254 leaves 0xFE000000, which differs
    // from the mask and ends the outer loop.
    Uint32 all = ~Uint32{0};
    for (int x = 0; x < surface->w; ++x) all &= row[x];
    opaque = (all & f->Amask) == f->Amask;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}

// Keeps the bare pointer without owning the texture, which must therefore live until the list has
// been rendered.
void DrawList::Copy(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color color, int flip) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Copy;
  c.texture = texture;
  c.rect = dst;
  c.color = color;
  c.flip = static_cast<Uint8>(flip);
  _commands.push_back(c);
}

void DrawList::Rectangle(DrawCommand::Kind kind, const SDL_FRect& rect, SDL_Color color) {
  DrawCommand c;
  c.kind = kind;
  c.rect = rect;
  c.color = color;
  _commands.push_back(c);
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color) { Rectangle(DrawCommand::Kind::Fill, rect, color); }

void DrawList::Outline(const SDL_FRect& rect, SDL_Color color) { Rectangle(DrawCommand::Kind::Outline, rect, color); }

void DrawList::Triangle(const SDL_FPoint (&points)[3], SDL_Color color) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Triangle;
  std::copy(std::begin(points), std::end(points), std::begin(c.points));
  c.color = color;
  _commands.push_back(c);
}

void DrawList::Clip(const SDL_Rect* rect) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Clip;
  if (rect) {
    c.flip = 1;
    c.rect = {static_cast<float>(rect->x), static_cast<float>(rect->y), static_cast<float>(rect->w),
              static_cast<float>(rect->h)};
  }
  _commands.push_back(c);
}

void DrawList::RenderRange(SDL_Renderer* renderer, const std::vector<DrawCommand>& commands, size_t from, size_t to) {
  // An end past the list is cut to its size, and an empty or reversed range draws nothing.
  for (size_t i = from; i < to && i < commands.size(); ++i) {
    const DrawCommand& c = commands[i];
    switch (c.kind) {
      case DrawCommand::Kind::Clear:
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, 255);
        SDL_RenderClear(renderer);
        break;
      case DrawCommand::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        // Blend mode stays with the texture between draws, so it is set again for each copy. A
        // tint alpha of 128 needs blending even on an opaque picture, since without it the alpha
        // would be ignored.
        if (IsOpaque(c.texture))
          SDL_SetTextureBlendMode(c.texture, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (c.flip == SDL_FLIP_NONE)
          SDL_RenderCopyF(renderer, c.texture, nullptr, &c.rect);
        else
          SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.rect, 0.0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        break;
      case DrawCommand::Kind::Fill:
        // A fill at alpha 255 skips the fast path. When that path returns false it has drawn
        // nothing, so SDL's own fill below does not blend the color twice.
        if (c.color.a < 255 && BlendFillOnScreen(renderer, c.rect, c.color)) break;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer, &c.rect);
        break;
      case DrawCommand::Kind::Outline:
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderDrawRectF(renderer, &c.rect);
        break;
      case DrawCommand::Kind::Clip: {
        SDL_Rect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y), static_cast<int>(c.rect.w),
                   static_cast<int>(c.rect.h)};
        SDL_RenderSetClipRect(renderer, c.flip ? &r : nullptr);
        break;
      }
      case DrawCommand::Kind::Triangle: {
        SDL_Vertex v[3];
        for (int k = 0; k < 3; ++k) v[k] = {c.points[k], c.color, {0, 0}};
        SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
        break;
      }
    }
  }
}

// Rounds both edges rather than the width, so a shared edge lands on the same pixel for both
// neighbours. For x 10.4 and w 20.3 the edges become 10 and 31, giving width 21, and a neighbour
// starting at 30.7 also begins at 31.
SDL_FRect SnapToPixels(const SDL_FRect& rect) {
  float left = std::round(rect.x), top = std::round(rect.y);
  float right = std::round(rect.x + rect.w), bottom = std::round(rect.y + rect.h);
  // Something thinner than a pixel keeps one pixel rather than vanishing.
  if (right <= left) right = left + 1;
  // For y 5.1 and h 0.2 both edges round to 5, so bottom becomes 6. A negative height ends up as
  // one pixel too.
  if (bottom <= top) bottom = top + 1;
  return {left, top, right - left, bottom - top};
}

}  // namespace engine
