#pragma once
#include <SDL.h>

#include <cstddef>
#include <vector>

namespace engine {

// One SDL call of a frame's drawing, kept as data.
struct DrawCommand {
  enum class Kind : Uint8 { Clear, Copy, Fill, Outline, Triangle, Clip };
  Kind kind = Kind::Copy;
  Uint8 flip = SDL_FLIP_NONE;  // Clip: 1 with a rectangle, 0 for none
  SDL_Color color{0, 0, 0, 0};
  SDL_Texture* texture = nullptr;  // Copy only
  SDL_FRect rect{0, 0, 0, 0};      // not for Clear and Triangle
  SDL_FPoint points[3]{};          // Triangle only

  friend bool operator==(const DrawCommand& a, const DrawCommand& b);
};

// A texture with no see-through pixel is drawn without blending where it is drawn at full alpha:
// a copy rather than a blend per pixel (a full-screen background costs a fraction of it).
void MarkOpaque(SDL_Texture* texture);
bool IsOpaque(SDL_Texture* texture);
// Whether every pixel of the surface has full alpha (none without an alpha channel).
bool SurfaceIsOpaque(SDL_Surface* surface);

// A frame's drawing, built first and sent to the renderer after: a frame whose list equals the
// one on screen need not be drawn or presented again.
class DrawList {
 public:
  void Reset() { _commands.clear(); }
  void Clear(SDL_Color color);
  // A texture at dst, tinted by color (alpha included), mirrored by flip (SDL_RendererFlip bits).
  void Copy(SDL_Texture* texture, const SDL_FRect& dst, SDL_Color color, int flip = SDL_FLIP_NONE);
  void Fill(const SDL_FRect& rect, SDL_Color color);
  void Outline(const SDL_FRect& rect, SDL_Color color);
  void Triangle(const SDL_FPoint (&points)[3], SDL_Color color);
  // Later calls draw only inside the rectangle; nullptr: everywhere again.
  void Clip(const SDL_Rect* rect);

  // Issues the calls in order into the renderer's current target.
  void Render(SDL_Renderer* renderer) const { RenderRange(renderer, _commands, 0, _commands.size()); }
  // Issues commands[from, to) in order.
  static void RenderRange(SDL_Renderer* renderer, const std::vector<DrawCommand>& commands, size_t from, size_t to);

  const std::vector<DrawCommand>& Commands() const { return _commands; }
  friend bool operator==(const DrawList& a, const DrawList& b) { return a._commands == b._commands; }

 private:
  void Rectangle(DrawCommand::Kind kind, const SDL_FRect& rect, SDL_Color color);
  std::vector<DrawCommand> _commands;
};

// A rectangle with its edges moved to the nearest whole pixels. The software renderer copies a
// texture unscaled only when the sizes match exactly, and cuts a fractional width down (1499.9999
// becomes 1499, a scaled copy); rounding the edges keeps neighbours touching with no gap.
SDL_FRect SnapToPixels(const SDL_FRect& rect);

}  // namespace engine
