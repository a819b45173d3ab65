#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"

namespace Game {

class Game;

// What the player sees over a replay being watched: a "Replay" label, the pace (1x or 2x) and
// a skip button (the back key skips too). Skipping plays the rest at once, so the replay still
// ends on its own last frame.
class ReplayView : public engine::Component {
 public:
  // Set in the scene.
  engine::GameObject* bar = nullptr;
  engine::Text* titleText = nullptr;
  engine::Text* speedText = nullptr;

  // Button handlers.
  void ToggleSpeed();
  void Skip();

  void Start() override;
  void Update() override;

 private:
  void SetSpeedText();

  Game* _game = nullptr;
};

}  // namespace Game
