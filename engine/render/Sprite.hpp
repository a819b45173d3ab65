#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace engine {

// A picture: an SVG or PNG file under the assets folder, with its size in design pixels
// (100 design pixels make one world unit). Backends load the file at the resolution the screen
// needs; the engine only knows the name, the file and the size.
struct Sprite {
  std::string name;
  std::string path;  // absolute path of the file
  Vector2 size;      // design pixels
  Vector2 pivot{0.5f, 0.5f};
  Vector2 WorldSize() const { return size * (1.0f / 100.0f); }
};

using SpriteRef = std::shared_ptr<const Sprite>;

// The assets folder and the sprite cache.
class Assets {
 public:
  static void SetRoot(const std::string& root);
  static const std::string& Root();
  static std::string Path(const std::string& relative);
  // "art/<name>.svg" (or .png) under the root, sized from the file's own width and height.
  // Returns nullptr and logs an error when the file is missing or has no size.
  static SpriteRef GetSprite(const std::string& name);
  // A sprite with an explicit size (tests, generated pictures).
  static SpriteRef MakeSprite(const std::string& name, Vector2 size, const std::string& path = "");
  static void ClearCache();
};

}  // namespace engine
