/*
 * Get returns a cached texture or makes one, and stamps it with the current frame number.
 * EndFrame, called once after drawing, compares the stamps with that number, destroys unused
 * textures by age and budget, and moves to the next frame. The cache owns its textures: a pointer
 * from Get lasts through the frame it was asked for, but a later EndFrame or Clear may destroy it.
 * The destructor destroys textures too, so the cache has to go before its renderer.
 */
#include "engine/backend/sdl/SpriteTextures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Counted in frames, not time: about five seconds at 60 frames a second.
constexpr long long kUnusedFramesKept = 300;
constexpr float kStep = 1.18920712f;  // 2^(1/4)
constexpr int kMinStep = -40;
constexpr float kLargestReused = 1.5f;
constexpr float kSmallestReused = 0.9f;

bool EndsWith(const std::string& s, const std::string& suffix) {
  // Without this check the backward comparison would run past the front of a shorter string.
  if (s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
  // The renderer can only lower the default limit. A maximum of 0 means that it states none, and
  // the default stays.
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
    _maxTextureSize = std::min({_maxTextureSize, info.max_texture_width, info.max_texture_height});
}

SpriteTextures::~SpriteTextures() { Clear(); }

int SpriteTextures::ScaleStep(float scale) {
  // Written this way round, the test also catches NaN. The result lies below kMinStep, so Get
  // raises it to that.
  if (!(scale > 0)) return -64;
  // Rounding up gives the first step at least as large as the scale: 1.5 is 2.34 steps, so step 3,
  // a scale of about 1.68. The small subtraction keeps a scale that is exactly on a step, such as
  // 2 at step 4, from being pushed to the next one by float error.
  return static_cast<int>(std::ceil(std::log(scale) / std::log(kStep) - 1e-4f));
}

float SpriteTextures::StepScale(int step) { return std::pow(kStep, static_cast<float>(step)); }

SDL_Texture* SpriteTextures::Get(const Sprite& sprite, float width, float height) {
  if (sprite.path.empty() || _failed.count(sprite.path)) return nullptr;
  bool svg = EndsWith(sprite.path, ".svg");
  auto& steps = _textures[sprite.path];
  int step = 0, w = 0, h = 0;
  if (svg) {
    if (sprite.size.x <= 0 || sprite.size.y <= 0) return nullptr;
    // The larger ratio makes the texture big enough both ways: a 100x100 sprite drawn at 200x50
    // wants 2.
    float wanted = std::max(width / sprite.size.x, height / sprite.size.y);
    // The smallest texture made that is large enough, else the largest a little too small.
    Entry* reuse = nullptr;
    // The map is ordered by step, so scales rise. The first one in the upper band is the smallest
    // that is large enough and ends the search, while each slightly small one replaces the one
    // before. For a wanted scale of 1.05, step 0 (1.0) is held as a fallback and step 1 (1.19)
    // wins if it exists.
    for (auto& [k, entry] : steps) {
      float scale = StepScale(k);
      if (scale >= wanted && scale <= wanted * kLargestReused) {
        reuse = &entry;
        break;
      }
      if (scale < wanted && scale >= wanted * kSmallestReused) reuse = &entry;
    }
    if (reuse) {
      reuse->lastUsed = _frame;
      return reuse->texture;
    }
    // For a sprite 1000 wide, a wanted scale of 5 and a limit of 4096, this gives step 10 (5657
    // pixels), and the loop goes down to step 8 (4000 pixels).
    step = std::max(ScaleStep(wanted), kMinStep);
    // Never larger than the renderer can hold.
    float largest = std::max(sprite.size.x, sprite.size.y);
    while (step > kMinStep && StepScale(step) * largest > static_cast<float>(_maxTextureSize)) --step;
    float scale = StepScale(step);
    w = std::max(1, static_cast<int>(std::lround(sprite.size.x * scale)));
    h = std::max(1, static_cast<int>(std::lround(sprite.size.y * scale)));
  }
  // A step lowered to the size limit may already exist although the search above turned it down as
  // too small, so it is looked up before loading.
  auto it = steps.find(step);
  if (it == steps.end()) {
    SDL_Texture* texture = Load(sprite, w, h, svg);
    if (!texture) {
      // The failure is kept per path, so later calls return at the top without reading the file or
      // logging again. Clear does not reset it.
      _failed.insert(sprite.path);
      if (steps.empty()) _textures.erase(sprite.path);
      return nullptr;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    it = steps.emplace(step, Entry{texture, _frame, 4LL * tw * th}).first;
  }
  it->second.lastUsed = _frame;
  return it->second.texture;
}

SDL_Texture* SpriteTextures::Load(const Sprite& sprite, int width, int height, bool svg) {
  SDL_Surface* surface = nullptr;
  if (svg) {
    SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb");
    if (rw) {
      surface = IMG_LoadSizedSVG_RW(rw, width, height);
      // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(sprite.path.c_str());
  }
  if (!surface) {
    Log::Error("Sprite '" + sprite.name + "': cannot load " + sprite.path + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    Log::Error("Sprite '" + sprite.name + "': cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  ++_loads;
  return texture;
}

bool SpriteTextures::Find(SDL_Texture* texture, std::string& path, int& width, int& height) const {
  for (const auto& [file, steps] : _textures)
    for (const auto& [step, entry] : steps)
      if (entry.texture == texture) {
        path = file;
        return SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0;
      }
  return false;
}

void SpriteTextures::EndFrame() {
  // Textures not drawn this frame, oldest first: beyond the budget (or too old) they go, so what
  // one screen used (the play field after a game over, the panels, an ad) does not stay around.
  // The list is a member so that the frame does not allocate it again.
  _unused.clear();
  // A stamp equal to _frame means the texture was drawn in this frame, so it is not a candidate
  // whatever the budget.
  for (auto file = _textures.begin(); file != _textures.end(); ++file)
    for (auto step = file->second.begin(); step != file->second.end(); ++step)
      if (step->second.lastUsed < _frame) _unused.push_back({file, step});
  ++_frame;
  if (_unused.empty()) return;
  // The most recently used come first, so they get the budget before older ones.
  std::sort(_unused.begin(), _unused.end(), [](const Unused& a, const Unused& b) {
    return a.step->second.lastUsed > b.step->second.lastUsed;
  });
  long long kept = 0;
  for (const Unused& u : _unused) {
    // Erasing one entry leaves the iterators to the others valid; a file's map goes only with
    // its last step, after which no entry of it is left in the list.
    const Entry& entry = u.step->second;
    // Destroyed textures stay in the sum, so once the budget is passed the older ones go as well.
    // With 4 MB and textures of 3, 2 and 1 MB, the first stays, the second brings the sum to 5 and
    // goes, and the third goes at 6.
    kept += entry.bytes;
    if (kept <= _unusedBudget && _frame - entry.lastUsed <= kUnusedFramesKept) continue;
    // entry refers into the map, so it must not be used after the erase below.
    SDL_DestroyTexture(entry.texture);
    u.file->second.erase(u.step);
    if (u.file->second.empty()) _textures.erase(u.file);
    ++_destroyed;
  }
  _unused.clear();
}

// With a budget of 0, a texture goes at the end of the first frame that does not draw it.
void SpriteTextures::SetUnusedBudget(long long bytes) { _unusedBudget = std::max(0LL, bytes); }

void SpriteTextures::Clear() {
  for (auto& [path, steps] : _textures)
    for (auto& [step, entry] : steps) SDL_DestroyTexture(entry.texture);
  // The whole sweep counts as one, while EndFrame counts each texture.
  if (!_textures.empty()) ++_destroyed;
  _textures.clear();
}

size_t SpriteTextures::TextureCount() const {
  size_t count = 0;
  for (const auto& [file, steps] : _textures) count += steps.size();
  return count;
}

}  // namespace engine
