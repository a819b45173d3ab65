#include "src/game/PlayEffects.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "src/constants/CContent.hpp"
#include "src/constants/CGame.hpp"
#include "src/modules/Module.hpp"

namespace Game {

namespace {

constexpr float PopTime = 0.18f, PopScale = 0.28f;
constexpr float ThunkTime = 0.14f, ThunkDepth = 0.12f;
constexpr float FlashTime = 0.28f, FlashAlpha = 0.75f;
constexpr float ShakeTime = 0.32f, ShakeAmplitude = 0.28f;
constexpr float ChipLife = 0.45f, Gravity = -22.0f;
// Where the character grips the stem, from its axis (the stem is 2 units wide).
constexpr float GripX = 1.0f;
// Drawn in front of the character, behind the threat.
constexpr int ObstacleFrontOrder = 15;

// 0 at the start of an effect, 1 at its end; a hump (0, 1 at `peak`, 0) for a there-and-back.
float Hump(float t, float peak) { return t < peak ? t / peak : std::max(0.0f, 1.0f - (t - peak) / (1.0f - peak)); }

}  // namespace

void PlayEffects::Start() {
  Modules::IContent* content = Modules::Module::GetContent();
  const bool desert = content && content->GetLastSelectedContentNumber() == Constants::CContent::Desert;
  // Bits of the stem's own colour: green stalk, tan palm bark.
  _chipColor = desert ? engine::Color::Rgba(214, 164, 96) : engine::Color::Rgba(170, 235, 120);
  Clear();
}

void PlayEffects::OnMove(const std::string& side, bool scored) {
  _thunk = 0;
  if (scored) _pop = 0;
  Throw(side == Constants::CGame::Left ? -1.0f : 1.0f);
}

void PlayEffects::OnDeath(engine::GameObject* obstacle) {
  _flash = 0;
  _shake = 0;
  hitFlash->GetGameObject().SetActive(true);
  _obstacle = obstacle;
  if (_obstacle) _obstacle->GetComponent<engine::SpriteRenderer>()->sortingOrder = ObstacleFrontOrder;
}

void PlayEffects::Clear() {
  _pop = _thunk = _flash = _shake = -1;
  scorePill->GetTransform().SetLocalScale({1, 1, 1});
  stem->GetTransform().SetLocalPosition({0, 0, 0});
  cameraObject->GetTransform().SetPosition({0, 0, cameraObject->GetTransform().Position().z});
  hitFlash->GetGameObject().SetActive(false);
  for (engine::SpriteRenderer* chip : chips) chip->GetGameObject().SetActive(false);
  // The stem is grown anew with every game, so the segment brought forward is gone by now.
  _obstacle = nullptr;
}

int PlayEffects::FlyingChips() const {
  int n = 0;
  for (engine::SpriteRenderer* chip : chips) n += chip->GetGameObject().ActiveSelf() ? 1 : 0;
  return n;
}

void PlayEffects::Throw(float side) {
  std::uniform_real_distribution<float> speed(2.5f, 6.0f), lift(2.0f, 6.5f), height(-0.5f, 0.5f);
  for (int i = 0; i < 4; ++i) {
    const int k = _nextChip;
    _nextChip = (_nextChip + 1) % ChipCount;
    engine::SpriteRenderer* chip = chips[static_cast<std::size_t>(k)];
    // Knocked off the stem away from the character, so they fly in view.
    _chips[static_cast<std::size_t>(k)] = {-side * speed(_random), lift(_random), 0};
    chip->color = _chipColor;
    chip->GetTransform().SetLocalPosition({side * GripX * 0.5f, height(_random), 0});
    chip->GetGameObject().SetActive(true);
  }
}

void PlayEffects::Update() {
  const float dt = engine::Time::DeltaTime();
  if (_pop >= 0) {
    _pop += dt;
    const float s = 1.0f + PopScale * Hump(std::min(_pop / PopTime, 1.0f), 0.35f);
    scorePill->GetTransform().SetLocalScale({s, s, 1});
    if (_pop >= PopTime) _pop = -1;
  }
  if (_thunk >= 0) {
    _thunk += dt;
    const float y = -ThunkDepth * Hump(std::min(_thunk / ThunkTime, 1.0f), 0.3f);
    stem->GetTransform().SetLocalPosition({0, y, 0});
    if (_thunk >= ThunkTime) _thunk = -1;
  }
  if (_flash >= 0) {
    _flash += dt;
    hitFlash->color.a = FlashAlpha * std::max(0.0f, 1.0f - _flash / FlashTime);
    if (_flash >= FlashTime) {
      _flash = -1;
      hitFlash->GetGameObject().SetActive(false);
    }
  }
  if (_shake >= 0) {
    _shake += dt;
    const float fade = std::max(0.0f, 1.0f - _shake / ShakeTime);
    const float a = ShakeAmplitude * fade * fade;
    engine::Transform& t = cameraObject->GetTransform();
    t.SetPosition({a * std::sin(_shake * 97.0f), a * std::cos(_shake * 71.0f), t.Position().z});
    if (_shake >= ShakeTime) {
      _shake = -1;
      t.SetPosition({0, 0, t.Position().z});
    }
  }
  for (std::size_t i = 0; i < chips.size(); ++i) {
    engine::GameObject& object = chips[i]->GetGameObject();
    if (!object.ActiveSelf()) continue;
    Chip& c = _chips[i];
    c.age += dt;
    c.vy += Gravity * dt;
    engine::Transform& t = object.GetTransform();
    const engine::Vector3 p = t.LocalPosition();
    t.SetLocalPosition({p.x + c.vx * dt, p.y + c.vy * dt, p.z});
    chips[i]->color.a = std::max(0.0f, 1.0f - c.age / ChipLife);
    if (c.age >= ChipLife) object.SetActive(false);
  }
}

}  // namespace Game
