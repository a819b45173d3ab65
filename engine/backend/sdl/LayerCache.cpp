#include "engine/backend/sdl/LayerCache.hpp"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Frames in a row that must begin alike before a layer is made: a picture settling, not one
// frame of a moving one.
constexpr int kSharedFramesBeforeLayer = 2;
// The calls kept must cost at least this many screens of pixels: below that, copying the
// layer costs about what it saves.
constexpr double kScreensWorthALayer = 2.5;
// Calls added to a layer already in use need only be worth more than their own bookkeeping.
constexpr double kScreensToDrawOn = 0.25;
// Frames a layer that no frame began with is kept for (the screen may come back to it).
constexpr int kUnusedFramesKept = 30;

size_t SharedLength(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<size_t>(ia - a.begin());
}

// Pixels the calls commands[from, to) touch, in screens of width x height.
double Screens(const std::vector<DrawCommand>& commands, size_t from, size_t to, int width, int height) {
  const double screen = static_cast<double>(width) * height;
  double pixels = 0;
  for (size_t i = from; i < to; ++i) {
    const DrawCommand& c = commands[i];
    if (c.kind == DrawCommand::Kind::Clear) {
      pixels += screen;
    } else if (c.kind == DrawCommand::Kind::Copy || c.kind == DrawCommand::Kind::Fill) {
      const float w = std::min(c.rect.x + c.rect.w, static_cast<float>(width)) - std::max(c.rect.x, 0.0f);
      const float h = std::min(c.rect.y + c.rect.h, static_cast<float>(height)) - std::max(c.rect.y, 0.0f);
      if (w > 0 && h > 0) pixels += static_cast<double>(w) * h;
    }
  }
  return screen > 0 ? pixels / screen : 0;
}

// Starts the calls after commands[0, upTo) unclipped, or with the clip those calls left in force.
void ClipAfter(SDL_Renderer* renderer, const std::vector<DrawCommand>& commands, size_t upTo) {
  SDL_RenderSetClipRect(renderer, nullptr);
  for (size_t i = upTo; i-- > 0;)
    if (commands[i].kind == DrawCommand::Kind::Clip) {
      DrawList::RenderRange(renderer, commands, i, i + 1);
      return;
    }
}

bool TargetSize(SDL_Renderer* renderer, int& width, int& height) {
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
    return SDL_QueryTexture(target, nullptr, nullptr, &width, &height) == 0;
  return SDL_GetRendererOutputSize(renderer, &width, &height) == 0;
}

}  // namespace

LayerCache::~LayerCache() { Clear(); }

void LayerCache::ChangingLayer() {
  _screenHoldsLayer = false;
  if (_beforeChange) std::exchange(_beforeChange, nullptr)();
}

void LayerCache::DropLayer() {
  if (_layer) ChangingLayer();
  if (_layer) SDL_DestroyTexture(_layer);
  _layer = nullptr;
  _layerCommands.clear();
  _layerLength = 0;
}

void LayerCache::Clear() {
  DropLayer();
  _previous.clear();
  _sharedLength = 0;
  _sharedFrames = 0;
}

void LayerCache::Forget(const std::vector<SDL_Texture*>& destroyed) {
  auto holds = [&](const std::vector<DrawCommand>& commands) {
    return std::any_of(commands.begin(), commands.end(), [&](const DrawCommand& c) {
      return c.texture && std::find(destroyed.begin(), destroyed.end(), c.texture) != destroyed.end();
    });
  };
  if (destroyed.empty()) return;
  if (_layer && holds(_layerCommands)) DropLayer();
  if (holds(_previous)) {
    _previous.clear();
    _sharedLength = 0;
    _sharedFrames = 0;
  }
}

SDL_Texture* LayerCache::Keep(const DrawList& list) {
  const std::vector<DrawCommand>& commands = list.Commands();
  int width = 0, height = 0;
  if (commands.empty() || commands[0].kind != DrawCommand::Kind::Clear || !TargetSize(_renderer, width, height) ||
      !MakeLayer(commands, commands.size(), width, height))
    return nullptr;
  return _layer;
}

SDL_Texture* LayerCache::TakeScreen(const DrawList& list) {
  const std::vector<DrawCommand>& commands = list.Commands();
  SDL_RendererInfo info;
  SDL_Window* window = SDL_RenderGetWindow(_renderer);
  int width = 0, height = 0;
  if (commands.empty() || commands[0].kind != DrawCommand::Kind::Clear || SDL_GetRenderTarget(_renderer) || !window ||
      SDL_GetRendererInfo(_renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
      !TargetSize(_renderer, width, height) || SDL_RenderFlush(_renderer) != 0)
    return nullptr;
  // A software renderer on a window draws into the window's surface.
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen || screen->w != width || screen->h != height || screen->format->BytesPerPixel != 4 ||
      SDL_MUSTLOCK(screen) || !EnsureLayer(width, height))
    return nullptr;
  ChangingLayer();
  if (SDL_UpdateTexture(_layer, nullptr, screen->pixels, screen->pitch) != 0) {
    DropLayer();
    return nullptr;
  }
  _layerCommands.assign(commands.begin(), commands.end());
  _layerLength = commands.size();
  _unusedFrames = 0;
  ++_made;
  _screenHoldsLayer = true;
  return _layer;
}

void LayerCache::Render(const DrawList& list) {
  const std::vector<DrawCommand>& commands = list.Commands();
  int width = 0, height = 0;
  // Whatever this frame draws, the screen holds it afterwards.
  const bool screenHoldsLayer = std::exchange(_screenHoldsLayer, false) && !SDL_GetRenderTarget(_renderer);
  const long long madeBefore = _made;
  // Only a list that begins by clearing the screen leaves nothing of what a layer held before.
  if (commands.empty() || commands[0].kind != DrawCommand::Kind::Clear || !TargetSize(_renderer, width, height)) {
    list.Render(_renderer);
    return;
  }
  const size_t shared = SharedLength(commands, _previous);
  if (shared > 0 && shared == _sharedLength)
    ++_sharedFrames;
  else
    _sharedFrames = shared > 0 ? 1 : 0;
  _sharedLength = shared;
  _previous.assign(commands.begin(), commands.end());
  const bool layerFits = _layer && width == _layerWidth && height == _layerHeight;
  const size_t held = layerFits && _layerLength <= commands.size() &&
                              std::equal(_layerCommands.begin(), _layerCommands.end(), commands.begin())
                          ? _layerLength
                          : 0;
  // Frames that begin alike further than the layer holds: the layer takes in those calls.
  // Drawn on, that costs nothing more than this frame draws anyway; made anew, the copy of it
  // must be paid for by what it holds. The whole list alike is a screen that does not change,
  // never drawn again anyway.
  size_t from = held;
  if (_sharedFrames >= kSharedFramesBeforeLayer && shared < commands.size() && shared > held &&
      Screens(commands, held, shared, width, height) >= (held > 0 ? kScreensToDrawOn : kScreensWorthALayer) &&
      MakeLayer(commands, shared, width, height))
    from = shared;
  if (from > 0) {
    _unusedFrames = 0;
  } else if (_layer && ++_unusedFrames > kUnusedFramesKept) {
    DropLayer();
  }
  if (from == 0) {
    list.Render(_renderer);
    return;
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  // Right after the layer was taken from the screen, the screen still shows it.
  if (!(screenHoldsLayer && _made == madeBefore && from == _layerLength))
    SDL_RenderCopy(_renderer, _layer, nullptr, nullptr);
  ClipAfter(_renderer, commands, from);
  DrawList::RenderRange(_renderer, commands, from, commands.size());
}

bool LayerCache::EnsureLayer(int width, int height) {
  if (_layer && width == _layerWidth && height == _layerHeight) return true;
  DropLayer();
  _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!_layer) return false;
  SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
  _layerWidth = width;
  _layerHeight = height;
  return true;
}

bool LayerCache::MakeLayer(const std::vector<DrawCommand>& commands, size_t length, int width, int height) {
  size_t from = 0;
  if (_layer && width == _layerWidth && height == _layerHeight && _layerLength <= length &&
      std::equal(_layerCommands.begin(), _layerCommands.end(), commands.begin()))
    from = _layerLength;
  else
    _layerLength = 0;
  if (!_layer || width != _layerWidth || height != _layerHeight) from = 0;
  if (!EnsureLayer(width, height)) return false;
  ChangingLayer();
  SDL_Texture* target = SDL_GetRenderTarget(_renderer);
  if (SDL_SetRenderTarget(_renderer, _layer) != 0) {
    DropLayer();
    return false;
  }
  // A layer drawn on: the clip its calls left in force holds for the ones added.
  if (from > 0) ClipAfter(_renderer, commands, from);
  DrawList::RenderRange(_renderer, commands, from, length);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderTarget(_renderer, target);
  _layerCommands.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(length));
  _layerLength = length;
  _unusedFrames = 0;
  ++_made;
  return true;
}

}  // namespace engine
