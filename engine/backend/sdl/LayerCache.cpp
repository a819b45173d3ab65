#include "engine/backend/sdl/LayerCache.hpp"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Frames in a row that must begin alike before a layer is made: a picture settling, not one
// frame of a moving one.
constexpr int kSharedFramesBeforeLayer = 3;
// The calls kept must cost at least this many screens of pixels: below that, copying the
// layer costs about what it saves.
constexpr double kScreensWorthALayer = 2.5;
// Frames a layer that no frame began with is kept for (the screen may come back to it).
constexpr int kUnusedFramesKept = 30;

size_t SharedLength(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<size_t>(ia - a.begin());
}

// Pixels the first `length` calls touch, in screens of width x height.
double Screens(const std::vector<DrawCommand>& commands, size_t length, int width, int height) {
  const double screen = static_cast<double>(width) * height;
  double pixels = 0;
  for (size_t i = 0; i < length; ++i) {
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

bool TargetSize(SDL_Renderer* renderer, int& width, int& height) {
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
    return SDL_QueryTexture(target, nullptr, nullptr, &width, &height) == 0;
  return SDL_GetRendererOutputSize(renderer, &width, &height) == 0;
}

}  // namespace

LayerCache::~LayerCache() { Clear(); }

void LayerCache::Clear() {
  if (_layer) SDL_DestroyTexture(_layer);
  _layer = nullptr;
  _layerCommands.clear();
  _layerLength = 0;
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
  if (_layer && holds(_layerCommands)) {
    SDL_DestroyTexture(std::exchange(_layer, nullptr));
    _layerCommands.clear();
    _layerLength = 0;
  }
  if (holds(_previous)) {
    _previous.clear();
    _sharedLength = 0;
    _sharedFrames = 0;
  }
}

void LayerCache::Render(const DrawList& list) {
  const std::vector<DrawCommand>& commands = list.Commands();
  int width = 0, height = 0;
  if (!TargetSize(_renderer, width, height)) {
    list.Render(_renderer);
    return;
  }
  const bool layerFits = _layer && width == _layerWidth && height == _layerHeight;
  size_t from = 0;
  if (layerFits && _layerLength < commands.size() &&
      std::equal(_layerCommands.begin(), _layerCommands.end(), commands.begin(), commands.begin() + _layerLength)) {
    from = _layerLength;
    _unusedFrames = 0;
  } else {
    const size_t shared = SharedLength(commands, _previous);
    if (shared > 0 && shared == _sharedLength) ++_sharedFrames;
    else _sharedFrames = shared > 0 ? 1 : 0;
    _sharedLength = shared;
    // The whole list alike is a screen that does not change: it is not drawn again anyway.
    if (_sharedFrames >= kSharedFramesBeforeLayer && shared < commands.size() &&
        Screens(commands, shared, width, height) >= kScreensWorthALayer && MakeLayer(commands, shared, width, height))
      from = shared;
    else if (_layer && ++_unusedFrames > kUnusedFramesKept)
      SDL_DestroyTexture(std::exchange(_layer, nullptr));
  }
  _previous.assign(commands.begin(), commands.end());
  if (from == 0) {
    list.Render(_renderer);
    return;
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_RenderCopy(_renderer, _layer, nullptr, nullptr);
  // The clip the kept calls left in force holds for the ones that follow.
  for (size_t i = from; i-- > 0;)
    if (commands[i].kind == DrawCommand::Kind::Clip) {
      DrawList::RenderRange(_renderer, commands, i, i + 1);
      break;
    }
  DrawList::RenderRange(_renderer, commands, from, commands.size());
}

bool LayerCache::MakeLayer(const std::vector<DrawCommand>& commands, size_t length, int width, int height) {
  if (!_layer || width != _layerWidth || height != _layerHeight) {
    if (_layer) SDL_DestroyTexture(_layer);
    _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!_layer) return false;
    SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
    _layerWidth = width;
    _layerHeight = height;
  }
  SDL_Texture* target = SDL_GetRenderTarget(_renderer);
  if (SDL_SetRenderTarget(_renderer, _layer) != 0) {
    SDL_DestroyTexture(std::exchange(_layer, nullptr));
    return false;
  }
  DrawList::RenderRange(_renderer, commands, 0, length);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderTarget(_renderer, target);
  _layerCommands.assign(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(length));
  _layerLength = length;
  _unusedFrames = 0;
  ++_made;
  return true;
}

}  // namespace engine
