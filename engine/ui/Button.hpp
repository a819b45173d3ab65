#pragma once
#include <functional>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Widget.hpp"

namespace engine {

class Image;

// A tappable widget: onClick runs when a press that began on it is released on it. A disabled
// button (SetEnabled(false)) stays visible and ignores taps. While pressed it shows its pressed
// look: pressedSprite on its target image if set, else the image darkened.
class Button : public Widget {
 public:
  std::function<void()> onClick;
  Image* targetImage = nullptr;
  SpriteRef pressedSprite;
  SpriteRef disabledSprite;

  bool IsPressed() const { return _pressed; }
  void SetPressed(bool pressed) { _pressed = pressed; }
  // Runs onClick when the button is active and enabled; returns whether it did.
  bool Click();

 private:
  bool _pressed = false;
};

}  // namespace engine
