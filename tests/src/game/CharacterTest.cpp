/*
 * Checks the character component by what it leaves behind: which of its two sprites is active,
 * where its transform stands and which clips the animator's history holds. The tests keep two
 * things apart: the look on screen, which a move can change, and the scare remembered from
 * BeScared, which decides the clip Die plays. Most of them drive the component directly and step
 * the backend just where time has to pass.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CAnim;
using Constants::CGame;

class CharacterTest : public PlaySceneTest {
 protected:
  // Clips played by the scene's set-up count too, unless the test calls ClearHistory first.
  int Played(const std::string& state) const {
    return static_cast<int>(std::count(AnimHistory().begin(), AnimHistory().end(), state));
  }
  // Each call also checks that exactly one of the two sprites is active, so showing both or
  // neither fails whichever look the test asked about.
  bool LooksScared() const {
    EXPECT_NE(character->characterSprite->ActiveSelf(), character->characterScaredSprite->ActiveSelf());
    return character->characterScaredSprite->ActiveSelf();
  }
};

TEST_F(CharacterTest, TheAnimatorIsReadyBeforeAnyFrame) {
  engine::GameObject* object = engine::GameObject::Create("Another");
  auto* anim = object->AddComponent<engine::Animator>([](engine::Animator& a) { a.states = CharacterClips(); });
  engine::GameObject* normal = engine::GameObject::Create("Normal", object);
  engine::GameObject* scared = engine::GameObject::Create("Scared", object);
  auto* other = object->AddComponent<Game::Character>([&](Game::Character& c) {
    c.characterSprite = normal;
    c.characterScaredSprite = scared;
  });
  // No Step comes between creating the object and this call, so Respawn has to work without a
  // frame having prepared the animator.
  other->Respawn();
  EXPECT_EQ(anim->History(), std::vector<std::string>{CAnim::RespawnAnim});
  EXPECT_TRUE(normal->ActiveSelf());
  EXPECT_FALSE(scared->ActiveSelf());
}

TEST_F(CharacterTest, BeingScaredEveryFramePlaysTheScaredIdleOnce) {
  animator->ClearHistory();
  for (int i = 0; i < 30; ++i) {
    character->BeScared(true);
    backend->Step(1, Frame);
  }
  // Thirty equal calls leave one entry because a clip starts when the value changes. Restarting it
  // every frame would hold the animation at its beginning.
  EXPECT_EQ(AnimHistory(), std::vector<std::string>{CAnim::ScaredIdleAnim});
  EXPECT_TRUE(LooksScared());
  character->BeScared(true);
  character->BeScared(false);
  character->BeScared(false);
  EXPECT_EQ(AnimHistory().back(), CAnim::IdleAnim);
  EXPECT_EQ(Played(CAnim::IdleAnim), 1);
  EXPECT_FALSE(LooksScared());
}

TEST_F(CharacterTest, MovesMirrorAboutTheStem) {
  character->Move(CGame::Right, false);
  EXPECT_EQ(character->GetTransform().Position().x, sideX);
  EXPECT_EQ(character->GetTransform().Position().y, sceneCharacter.y);
  // The side sets the sign of x and the turn about y: 180 degrees on the right, 0 on the left.
  EXPECT_EQ(character->GetTransform().RotationY(), 180.0f);
  character->Move(CGame::Left, false);
  EXPECT_EQ(character->GetTransform().Position().x, -sideX);
  EXPECT_EQ(character->GetTransform().RotationY(), 0.0f);
}

TEST_F(CharacterTest, TwoMovesToTheSameSideRestartTheMoveAnimation) {
  character->Move(CGame::Right, false);
  backend->Step(10, Frame);
  EXPECT_GT(animator->StateTime(), 0.0f);
  // Ten frames have carried the clip past its start, so a state time of zero after this move shows
  // a restart.
  character->Move(CGame::Right, false);
  EXPECT_EQ(character->GetTransform().Position().x, sideX);
  EXPECT_EQ(animator->StateTime(), 0.0f);
  EXPECT_EQ(Played(CAnim::MoveAnim), 2);
}

TEST_F(CharacterTest, AScaredMoveShowsTheScaredLookUntilTheScareEnds) {
  character->BeScared(true);
  character->Move(CGame::Left, true);
  EXPECT_EQ(AnimHistory().back(), CAnim::ScaredMoveAnim);
  EXPECT_TRUE(LooksScared());
  character->BeScared(false);
  EXPECT_FALSE(LooksScared());
}

TEST_F(CharacterTest, MoveDoesNotChangeTheRememberedScare) {
  // BeScared is not called here, so the remembered scare is still false and Die picks the plain
  // clip despite the true passed to Move.
  character->Move(CGame::Left, true);
  character->Die();
  EXPECT_EQ(AnimHistory().back(), CAnim::DieAnim);
  // The look stays as the move left it.
  EXPECT_TRUE(LooksScared());
}

TEST_F(CharacterTest, RespawnShowsTheNormalLookButRemembersTheScare) {
  character->BeScared(true);
  character->Die();
  EXPECT_EQ(AnimHistory().back(), CAnim::ScaredDieAnim);
  character->Respawn();
  EXPECT_FALSE(LooksScared());
  EXPECT_EQ(AnimHistory().back(), CAnim::RespawnAnim);
  // The first running frame after the respawn counts as a change.
  character->BeScared(false);
  // Had Respawn cleared the remembered scare, false would be no change and the history would still
  // end with the respawn clip.
  EXPECT_EQ(AnimHistory().back(), CAnim::IdleAnim);
}

}  // namespace
}  // namespace game_tests
