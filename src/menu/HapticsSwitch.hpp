#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "src/modules/IHaptics.hpp"
#include "src/modules/ISounds.hpp"

namespace Menu {

// The settings panel's vibration switch, beside the sound and music ones: its icon shows the
// state, and switching it on gives a tick to feel.
class HapticsSwitch : public engine::Component {
 public:
  // Set in the scene.
  engine::Image* icon = nullptr;
  engine::SpriteRef onSprite;
  engine::SpriteRef offSprite;

  // Button handler.
  void Turn();

  void Awake() override;
  void Start() override;

 private:
  void SetIcon();

  Modules::IHaptics* _haptics = nullptr;
  Modules::ISounds* _sounds = nullptr;
};

}  // namespace Menu
