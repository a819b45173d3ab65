#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"

namespace Game {

// The clock display: a picture that rises from the bottom towards the character as the reach
// time runs out.
class BottomThreat : public engine::Component {
 public:
  static BottomThreat* Find();

  // Places the threat for the fraction of reach time left (1 full, 0 empty; clamped).
  void Move(float percent);
  void Show();
  void Hide();
  void SetSprite(engine::SpriteRef bottomThreatSprite);
  // Alpha 0.7, colour unchanged.
  void BeTransparent();

  void Start() override;

 private:
  float _distanceToCharacter = 0;
  float _startPosition = 0;
};

}  // namespace Game
