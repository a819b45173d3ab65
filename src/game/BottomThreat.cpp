/*
 * Moves the threat's picture with the time left and pulses a glow when that time is short. The
 * game's clock calls Move and Warn on each running frame; Update only animates the glow between
 * those calls.
 */
#include "src/game/BottomThreat.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"

namespace Game {

BottomThreat* BottomThreat::Find() {
  engine::GameObject* object = engine::GameObject::FindWithTag(Constants::CTag::BottomThreat);
  return object ? object->GetComponent<BottomThreat>() : nullptr;
}

void BottomThreat::Start() {
  _distanceToCharacter = 5.76f;
  _startPosition = -15.18f;
}

// With p at 1 the height is -15.18, at 0.5 it is -12.30 and at 0 it is -9.42, each plus
// ThreatShift.
void BottomThreat::Move(float percent) {
  const float p = engine::Clamp01(percent);
  engine::Transform& t = GetTransform();
  engine::Vector3 position = t.LocalPosition();
  position.y = _startPosition + (1.0f - p) * _distanceToCharacter + Constants::CGame::ThreatShift;
  t.SetLocalPosition(position);
}

// Called with the same value frame after frame; without the early return the pulse would restart
// each time and never leave its faint end.
void BottomThreat::Warn(bool on) {
  if (on == _warning) return;
  _warning = on;
  _warnTime = 0;
  if (warningGlow) warningGlow->GetGameObject().SetActive(on);
}

void BottomThreat::Update() {
  if (!_warning || !warningGlow) return;
  _warnTime += engine::Time::DeltaTime();
  // Three pulses a second between a faint and a strong glow.
  constexpr float Pulse = 3.0f;
  // Runs from 0 at the start to 1 after a sixth of a second, so alpha swings between 0.35 and 1.
  const float k = 0.5f - 0.5f * std::cos(_warnTime * Pulse * 2.0f * 3.14159265f);
  warningGlow->color.a = 0.35f + 0.65f * k;
}

void BottomThreat::Show() { GetGameObject().SetActive(true); }
void BottomThreat::Hide() { GetGameObject().SetActive(false); }

void BottomThreat::SetSprite(engine::SpriteRef bottomThreatSprite) {
  GetComponent<engine::SpriteRenderer>()->sprite = std::move(bottomThreatSprite);
}

void BottomThreat::BeTransparent() { GetComponent<engine::SpriteRenderer>()->color.a = 0.7f; }

}  // namespace Game
