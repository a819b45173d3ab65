#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Animator.hpp"

namespace Scenes {

// The character's animator states, one short keyframe clip each. The code places and turns the
// character's own object and switches which look is active, so the clips only move, scale and
// fade the two look children, both alike (whichever is active shows the motion). Every clip
// sets all five animated values of both looks, so no clip leaves another's pose behind.
class CharacterAnimations {
 public:
  // Names of the two look children of the character's object.
  static inline const std::string Look = "Look";
  static inline const std::string ScaredLook = "ScaredLook";

  static constexpr float IdleLength = 1.6f;
  static constexpr float ScaredIdleLength = 0.24f;
  static constexpr float MoveLength = 0.15f;
  static constexpr float RespawnLength = 0.35f;

  // The seven states: idle, scared idle, move, scared move, die, scared die, respawn.
  static std::vector<std::shared_ptr<const engine::AnimationClip>> Clips();
  // The hint hands' tapping pulse (scale of the animator's own object), looping.
  static std::shared_ptr<const engine::AnimationClip> HintTap();
  static inline const std::string HintTapState = "HintTap";
};

}  // namespace Scenes
