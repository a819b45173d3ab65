#include <gtest/gtest.h>

#include <map>

#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "src/scenes/CharacterAnimations.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Constants::CAnim;
using Constants::CGame;
using Scenes::CharacterAnimations;

struct StateCase {
  std::string name;
  bool loop;
  std::string next;
};

TEST(CharacterAnimations, SevenStatesWithTheirLengthsLoopsAndFollowers) {
  std::map<std::string, std::shared_ptr<const engine::AnimationClip>> clips;
  for (const auto& clip : CharacterAnimations::Clips()) clips[clip->name] = clip;
  ASSERT_EQ(clips.size(), 7u);
  const StateCase cases[] = {
      {CAnim::IdleAnim, true, ""},
      {CAnim::ScaredIdleAnim, true, ""},
      {CAnim::MoveAnim, false, CAnim::IdleAnim},
      {CAnim::ScaredMoveAnim, false, CAnim::ScaredIdleAnim},
      {CAnim::DieAnim, false, ""},
      {CAnim::ScaredDieAnim, false, ""},
      {CAnim::RespawnAnim, false, CAnim::IdleAnim},
  };
  for (const StateCase& c : cases) {
    ASSERT_TRUE(clips.count(c.name)) << c.name;
    const engine::AnimationClip& clip = *clips[c.name];
    EXPECT_EQ(clip.loop, c.loop) << c.name;
    EXPECT_EQ(clip.next, c.next) << c.name;
    EXPECT_GT(clip.length, 0.0f) << c.name;
    EXPECT_LE(clip.length, 2.0f) << c.name;
    // The code owns the character's own position, turn and looks: clips only touch the looks'
    // pose, and every key lies inside the clip.
    for (const engine::AnimationCurve& curve : clip.curves) {
      EXPECT_TRUE(curve.targetPath == CharacterAnimations::Look || curve.targetPath == CharacterAnimations::ScaredLook)
          << c.name << " animates '" << curve.targetPath << "'";
      EXPECT_NE(curve.property, engine::AnimProperty::Active) << c.name;
      EXPECT_NE(curve.property, engine::AnimProperty::RotationY) << c.name;
      ASSERT_FALSE(curve.keys.empty());
      EXPECT_LE(curve.keys.back().time, clip.length + 1e-6f) << c.name;
    }
  }
  EXPECT_FLOAT_EQ(clips[CAnim::DieAnim]->length, CAnim::DieTime);
  EXPECT_FLOAT_EQ(clips[CAnim::ScaredDieAnim]->length, CAnim::DieTime);
  EXPECT_NEAR(clips[CAnim::MoveAnim]->length, 0.15f, 0.05f);
}

// Both looks get the same motion, and every state sets every animated value, so whichever look
// is active shows it and no state inherits another's pose.
TEST(CharacterAnimations, EveryStatePosesBothLooksFully) {
  for (const auto& clip : CharacterAnimations::Clips()) {
    std::map<std::pair<std::string, engine::AnimProperty>, int> seen;
    for (const engine::AnimationCurve& curve : clip->curves) ++seen[{curve.targetPath, curve.property}];
    for (const std::string* look : {&CharacterAnimations::Look, &CharacterAnimations::ScaredLook})
      for (auto p : {engine::AnimProperty::PositionX, engine::AnimProperty::PositionY, engine::AnimProperty::ScaleX,
                     engine::AnimProperty::ScaleY, engine::AnimProperty::Alpha})
        EXPECT_EQ((seen[{*look, p}]), 1) << clip->name << " " << *look;
  }
}

// In the real scene: the respawn pops the look in and settles on idle, a move hops and returns
// to idle, and a death leaves the look fallen and faded after exactly the die time.
TEST_F(ScenesTest, CharacterAnimationsPlayOutInThePlayScene) {
  StartGame();
  auto* animator = character()->GetComponent<engine::Animator>();
  engine::GameObject* look = character()->characterSprite;
  StepSeconds(0.5f);
  EXPECT_EQ(animator->CurrentState(), CAnim::IdleAnim);
  EXPECT_NEAR(look->GetTransform().LocalScale().x, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(look->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);

  MoveBy(CGame::Right);
  EXPECT_EQ(animator->History().back(), CAnim::MoveAnim);
  // The code turned the character's own object; the clip left it alone.
  EXPECT_FLOAT_EQ(character()->GetTransform().RotationY(), 180.0f);
  StepSeconds(0.2f);
  EXPECT_EQ(animator->CurrentState(), CAnim::IdleAnim);
  EXPECT_FLOAT_EQ(character()->GetTransform().RotationY(), 180.0f);
  EXPECT_NEAR(character()->GetTransform().Position().x, 2.1f, 1e-5f);

  SetRow(7, CGame::None);
  SetRow(8, CGame::Right);
  backend->TouchDown(9, {RightX(), 1500});
  backend->Step(1, Frame);
  EXPECT_TRUE(game()->IsGameOver());
  EXPECT_EQ(animator->CurrentState(), CAnim::DieAnim);
  backend->TouchUp(9, {RightX(), 1500});
  StepSeconds(CAnim::DieTime);
  EXPECT_FLOAT_EQ(look->GetComponent<engine::SpriteRenderer>()->color.a, 0.0f);
  EXPECT_LT(look->GetTransform().LocalPosition().y, -1.0f);
  EXPECT_TRUE(look->ActiveSelf());
}

}  // namespace
}  // namespace scenes_tests
