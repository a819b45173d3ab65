#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace Game {

// The clock display: a picture that rises from the bottom towards the character as the reach
// time runs out.
class BottomThreat : public engine::Component {
 public:
  // Set in the scene: the glow along the front shown while the clock is nearly out.
  engine::SpriteRenderer* warningGlow = nullptr;

  static BottomThreat* Find();

  // Places the threat for the fraction of reach time left (1 full, 0 empty; clamped).
  void Move(float percent);
  void Show();
  void Hide();
  void SetSprite(engine::SpriteRef bottomThreatSprite);
  // Alpha 0.7, colour unchanged.
  void BeTransparent();
  // While on, a red glow pulses along the front: the clock is nearly out.
  void Warn(bool on);
  bool IsWarning() const { return _warning; }

  void Start() override;
  void Update() override;

 private:
  float _distanceToCharacter = 0;
  float _startPosition = 0;
  bool _warning = false;
  float _warnTime = 0;
};

}  // namespace Game
