#pragma once
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.hpp"

namespace engine {

// Textures of sprites. An SVG is rasterised at the size it is drawn on screen, rounded up to a
// step of 2^(1/4), so art stays crisp on a large phone and on a small window. A texture already
// made is used while it is between 0.9 and 1.5 times the size needed, so a change of a few
// pixels (or an animated scale) does not rasterise it again. A PNG is loaded once. Textures
// not drawn in a frame are kept, most recently used first, up to a budget of bytes (so going
// back to a screen just left costs nothing) and for at most a few seconds.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // A texture good for drawing `sprite` at width x height screen pixels; nullptr when the sprite
  // has no file or the file cannot be loaded (logged once per file).
  SDL_Texture* Get(const Sprite& sprite, float width, float height);

  // The rasterisation step for a wanted scale (screen pixels per design pixel); public for tests.
  static int ScaleStep(float scale);
  static float StepScale(int step);

  // The file and pixel size of a texture of this cache; false when it is not one of them.
  bool Find(SDL_Texture* texture, std::string& path, int& width, int& height) const;

  void EndFrame();
  void Clear();
  // Bytes of textures kept while not drawn (default: 4 MB; the backend sets two screens' worth).
  void SetUnusedBudget(long long bytes);
  size_t TextureCount() const;
  long long LoadCount() const { return _loads; }
  // How many times textures were destroyed.
  long long Destroyed() const { return _destroyed; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    long long lastUsed = 0;
    long long bytes = 0;
  };
  using Steps = std::map<int, Entry>;
  using Files = std::unordered_map<std::string, Steps>;
  // A texture not drawn in the frame that ends.
  struct Unused {
    Files::iterator file;
    Steps::iterator step;
  };
  SDL_Texture* Load(const Sprite& sprite, int width, int height, bool svg);

  SDL_Renderer* _renderer;
  int _maxTextureSize = 4096;
  // By file, then by rasterisation step (PNG: step 0 only).
  Files _textures;
  std::set<std::string> _failed;
  std::vector<Unused> _unused;
  long long _frame = 0;
  long long _unusedBudget = 4LL << 20;
  long long _loads = 0;
  long long _destroyed = 0;
};

}  // namespace engine
