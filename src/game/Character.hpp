#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Animator.hpp"

namespace Game {

// The player's figure: stands left or right of the stem, looks normal or scared, and plays
// its animations. The Animator must be on the same object, added before this component: it
// is taken when this component is created, so that it is ready for the controller's set-up.
class Character : public engine::Component {
 public:
  // The two looks (set in the scene); exactly one is active.
  engine::GameObject* characterSprite = nullptr;
  engine::GameObject* characterScaredSprite = nullptr;

  static Character* Find();

  // Called every running frame; the look and the idle state change only on a change.
  void BeScared(bool beScared);
  void Move(const std::string& direction, bool beScared);
  void Die();
  void Respawn();

  void Awake() override;

 private:
  void ChangeLook(bool isScared);
  void PlayFromStart(const std::string& state);

  bool _wasScared = false;
  engine::Animator* _animator = nullptr;
};

}  // namespace Game
