#pragma once
#include <array>
#include <random>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"

namespace Game {

// What a player feels of each move and of the end, on top of the rules: the score pops, the
// stem gives a small thunk, chips fly off where the character grips, and a death flashes and
// shakes the screen with the obstacle drawn over the character. Looks only: nothing here
// changes the game, and it has its own random numbers, so a seeded run plays the same stems.
class PlayEffects : public engine::Component {
 public:
  static constexpr int ChipCount = 10;

  // Set in the scene.
  engine::GameObject* scorePill = nullptr;
  engine::GameObject* stem = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Image* hitFlash = nullptr;
  std::array<engine::SpriteRenderer*, ChipCount> chips{};

  // A move to `side`; `scored` when it earned a point.
  void OnMove(const std::string& side, bool scored);
  // The game ended; `obstacle` is the segment that hit the character (null on a time-out).
  void OnDeath(engine::GameObject* obstacle);
  // A new game (or a revive): everything back at rest.
  void Clear();

  void Start() override;
  void Update() override;

  // Views for tests.
  bool IsShaking() const { return _shake >= 0; }
  int FlyingChips() const;

 private:
  struct Chip {
    float vx = 0, vy = 0, age = 0;
  };
  void Throw(float side);

  std::array<Chip, ChipCount> _chips{};
  int _nextChip = 0;
  float _pop = -1, _thunk = -1, _flash = -1, _shake = -1;
  engine::Color _chipColor = engine::Color::White();
  engine::GameObject* _obstacle = nullptr;
  std::minstd_rand _random{20270102u};
};

}  // namespace Game
