#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "src/constants/CGame.hpp"

namespace Game {

// Records on which side a segment of the stem carries its obstacle.
class Segment : public engine::Component {
 public:
  // "LEFT", "RIGHT" or "NONE".
  std::string obstaclePosition = Constants::CGame::None;
};

}  // namespace Game
