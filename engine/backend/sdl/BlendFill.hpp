#pragma once
#include <SDL.h>

namespace engine {

// A rectangle of colour blended over a 32-bit surface, pixel for pixel what SDL's software
// renderer makes of a blended fill (SDL_BlendFillRect), several times faster: SDL's loop takes a
// full-screen dimmed backdrop at 1080x1920 about 3 ms, and a frame under an ad draws one.
// `rect` is clipped to the surface's clip rectangle. False, with nothing drawn, for a pixel
// format other than RGB888 or ARGB8888 or a surface that must be locked.
bool BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color);

// The same into what a software renderer draws on when that is its window's surface (no target
// texture, no scale or viewport offset), with the calls queued before it drawn first; false, with
// nothing drawn, where SDL must draw it (another renderer or target, a fractional rectangle).
bool BlendFillOnScreen(SDL_Renderer* renderer, const SDL_FRect& rect, SDL_Color color);

}  // namespace engine
