#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace Game {

class Game;

// A tap zone over one half of the screen. Only in the editor does a press on it make a move;
// on a device the controller polls touches itself.
class Tap : public engine::Component {
 public:
  // "LEFT" or "RIGHT" (set in the scene).
  std::string side;

  void Start() override;
  void OnMouseDown() override;

 private:
  Game* _game = nullptr;
};

}  // namespace Game
