#pragma once
#include "engine/render/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

// A picture on the UI canvas; without a sprite it is a plain rectangle of its colour.
class Image : public Widget {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  bool preserveAspect = false;
  // Drawn again to its left and right, every other copy mirrored, until the screen's width is
  // covered: seamless scenery beside a picture narrower than the screen.
  bool repeatMirroredX = false;
};

}  // namespace engine
