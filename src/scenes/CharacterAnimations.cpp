#include "src/scenes/CharacterAnimations.hpp"

#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"

namespace Scenes {
namespace {

using engine::AnimationClip;
using engine::AnimProperty;
using engine::Keyframe;
using Keys = std::vector<Keyframe>;
using Constants::CAnim;

// Half the art's height: scaling about the centre moves the feet by this much per unit of scale.
constexpr float HalfHeight = Constants::CGame::CharacterHeightUnits * 0.5f;

// Keeps the feet where they are while the look is scaled vertically to `scaleY`.
constexpr float Grounded(float scaleY) { return (scaleY - 1.0f) * HalfHeight; }

struct Pose {
  Keys positionX{{0, 0}};
  Keys positionY{{0, 0}};
  Keys scaleX{{0, 1}};
  Keys scaleY{{0, 1}};
  Keys alpha{{0, 1}};
};

std::shared_ptr<const AnimationClip> MakeClip(const std::string& name, float length, bool loop,
                                              const std::string& next, const Pose& pose) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->next = next;
  for (const std::string* look : {&CharacterAnimations::Look, &CharacterAnimations::ScaredLook}) {
    clip->curves.push_back({*look, AnimProperty::PositionX, pose.positionX});
    clip->curves.push_back({*look, AnimProperty::PositionY, pose.positionY});
    clip->curves.push_back({*look, AnimProperty::ScaleX, pose.scaleX});
    clip->curves.push_back({*look, AnimProperty::ScaleY, pose.scaleY});
    clip->curves.push_back({*look, AnimProperty::Alpha, pose.alpha});
  }
  return clip;
}

// Slow breathing: a little taller and narrower at the middle of the loop.
Pose Idle() {
  const float l = CharacterAnimations::IdleLength;
  Pose p;
  p.scaleX = {{0, 1}, {l * 0.5f, 0.985f}, {l, 1}};
  p.scaleY = {{0, 1}, {l * 0.5f, 1.035f}, {l, 1}};
  p.positionY = {{0, 0}, {l * 0.5f, Grounded(1.035f)}, {l, 0}};
  return p;
}

// A quick tremble.
Pose ScaredIdle() {
  const float l = CharacterAnimations::ScaredIdleLength;
  Pose p;
  p.positionX = {{0, 0}, {l * 0.25f, 0.05f}, {l * 0.5f, 0}, {l * 0.75f, -0.05f}, {l, 0}};
  p.scaleY = {{0, 1}, {l * 0.5f, 0.98f}, {l, 1}};
  p.positionY = {{0, 0}, {l * 0.5f, Grounded(0.98f)}, {l, 0}};
  return p;
}

// The hop across the stem: it arrives stretched from the stem's side (local +x points at the
// stem on either side, the object being turned for the right), squashes as it grips, settles.
Pose Hop(float reach, float stretch, float squash) {
  const float l = CharacterAnimations::MoveLength;
  const float land = l * 0.47f;
  Pose p;
  p.positionX = {{0, reach}, {l * 0.55f, -0.1f * reach}, {l, 0}};
  p.scaleX = {{0, 2.0f - stretch}, {land, 2.0f - squash}, {l, 1}};
  p.scaleY = {{0, stretch}, {land, squash}, {l, 1}};
  p.positionY = {{0, Grounded(stretch) + 0.2f}, {land, Grounded(squash)}, {l, 0}};
  return p;
}

// A last jump, then the fall, fading out by the end of the clip.
Pose Die() {
  const float l = CAnim::DieTime;
  Pose p;
  p.positionX = {{0, 0}, {l, -0.6f}};
  p.positionY = {{0, 0}, {l * 0.24f, 0.5f}, {l, -3.5f}};
  p.scaleX = {{0, 1}, {l * 0.24f, 1.1f}, {l, 0.8f}};
  p.scaleY = {{0, 1}, {l * 0.24f, 0.9f}, {l, 0.8f}};
  p.alpha = {{0, 1}, {l * 0.4f, 1}, {l, 0}};
  return p;
}

// Shaking with fright, then the fall.
Pose ScaredDie() {
  const float l = CAnim::DieTime;
  Pose p;
  p.positionX = {{0, 0}, {l * 0.1f, 0.1f}, {l * 0.2f, -0.1f}, {l * 0.3f, 0.1f}, {l * 0.4f, 0}, {l, -0.8f}};
  p.positionY = {{0, 0}, {l * 0.4f, 0.2f}, {l, -3.5f}};
  p.scaleX = {{0, 1}, {l * 0.4f, 1.15f}, {l, 0.7f}};
  p.scaleY = {{0, 1}, {l * 0.4f, 1.15f}, {l, 0.7f}};
  p.alpha = {{0, 1}, {l * 0.5f, 1}, {l, 0}};
  return p;
}

// Pops in from nothing with a small overshoot.
Pose Respawn() {
  const float l = CharacterAnimations::RespawnLength;
  Pose p;
  p.scaleX = {{0, 0}, {l * 0.57f, 1.15f}, {l, 1}};
  p.scaleY = {{0, 0}, {l * 0.57f, 1.15f}, {l, 1}};
  p.alpha = {{0, 0}, {l * 0.28f, 1}};
  return p;
}

}  // namespace

std::vector<std::shared_ptr<const AnimationClip>> CharacterAnimations::Clips() {
  return {
      MakeClip(CAnim::IdleAnim, IdleLength, true, "", Idle()),
      MakeClip(CAnim::ScaredIdleAnim, ScaredIdleLength, true, "", ScaredIdle()),
      MakeClip(CAnim::MoveAnim, MoveLength, false, CAnim::IdleAnim, Hop(0.5f, 1.18f, 0.9f)),
      MakeClip(CAnim::ScaredMoveAnim, MoveLength, false, CAnim::ScaredIdleAnim, Hop(0.6f, 1.22f, 0.88f)),
      // The die clips stay on their last frame (fallen, faded) until the next respawn.
      MakeClip(CAnim::DieAnim, CAnim::DieTime, false, "", Die()),
      MakeClip(CAnim::ScaredDieAnim, CAnim::DieTime, false, "", ScaredDie()),
      MakeClip(CAnim::RespawnAnim, RespawnLength, false, CAnim::IdleAnim, Respawn()),
  };
}

std::shared_ptr<const AnimationClip> CharacterAnimations::HintTap() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = HintTapState;
  clip->length = 0.9f;
  clip->loop = true;
  const Keys press{{0, 1}, {0.12f, 0.86f}, {0.3f, 1}, {0.9f, 1}};
  clip->curves.push_back({"", AnimProperty::ScaleX, press});
  clip->curves.push_back({"", AnimProperty::ScaleY, press});
  return clip;
}

}  // namespace Scenes
