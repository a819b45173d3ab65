/*
 * Keeps the figure's look, place and animation together. Move and Respawn set the look outright,
 * while BeScared compares its flag with _wasScared and acts on a difference. Die reads _wasScared
 * too, so BeScared has to run first in the frame that ends the game by time.
 */
#include "src/game/Character.hpp"

#include <cmath>

#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"

namespace Game {

using Constants::CAnim;

Character* Character::Find() {
  engine::GameObject* object = engine::GameObject::FindWithTag(Constants::CTag::Character);
  return object ? object->GetComponent<Character>() : nullptr;
}

void Character::Awake() { _animator = GetComponent<engine::Animator>(); }

void Character::ChangeLook(bool isScared) {
  characterSprite->SetActive(!isScared);
  characterScaredSprite->SetActive(isScared);
}

// The start time of 0 makes a state begin again even if it is already playing, as with two quick
// moves.
void Character::PlayFromStart(const std::string& state) { _animator->Play(state, 0, 0.0f); }

void Character::BeScared(bool beScared) {
  if (beScared != _wasScared) {
    ChangeLook(beScared);
    PlayFromStart(beScared ? CAnim::ScaredIdleAnim : CAnim::IdleAnim);
  }
  _wasScared = beScared;
}

void Character::Move(const std::string& direction, bool beScared) {
  engine::Transform& t = GetTransform();
  engine::Vector3 p = t.Position();
  // Anything but Left counts as right.
  const bool left = direction == Constants::CGame::Left;
  // Mirrored about x = 0, at the distance the scene gave the character.
  p.x = left ? -std::fabs(p.x) : std::fabs(p.x);
  t.SetPosition(p);
  t.SetRotationY(left ? 0.0f : 180.0f);
  ChangeLook(beScared);
  PlayFromStart(beScared ? CAnim::ScaredMoveAnim : CAnim::MoveAnim);
}

void Character::Die() { PlayFromStart(_wasScared ? CAnim::ScaredDieAnim : CAnim::DieAnim); }

void Character::Respawn() {
  ChangeLook(false);
  PlayFromStart(CAnim::RespawnAnim);
}

}  // namespace Game
