/*
 * Plays whole games against the headless backend and checks the rules of a move, the clock, the
 * threat's height and the hand-over to the panels. A tap moves the character, tests its own row,
 * brings the stem down, tests the row that arrived, and then scores and adds time; several tests
 * stop this chain at a chosen step. Row 7 is the character's row and row 8 the one that comes down
 * next. Input arrives as touches, keys or tap zones, while some tests call OnTap directly so that
 * no frame passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CAnim;
using Constants::CGame;

class GameTest : public PlaySceneTest {};

TEST_F(GameTest, SetUpWaitsForTheFirstTapWithAFreshStem) {
  EXPECT_FALSE(game->IsStarted());
  EXPECT_FALSE(game->IsGameOver());
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::InitialReachTime);
  EXPECT_EQ(mainstay->Segments().size(), 15u);
  // The character's own row starts empty, so a tap on either side does not hit an obstacle already
  // beside it.
  EXPECT_EQ(RowSide(7), CGame::None);
  EXPECT_TRUE(game->leftHand->ActiveSelf());
  EXPECT_TRUE(game->rightHand->ActiveSelf());
  EXPECT_EQ(game->scoreText->text, "0");
  EXPECT_EQ(AnimHistory().back(), CAnim::RespawnAnim);
  // Outside the editor the touch polling makes the moves, not the zones.
  EXPECT_FALSE(game->tapLeft->ActiveSelf());
  EXPECT_FALSE(game->tapRight->ActiveSelf());
  EXPECT_EQ(calls.Count("ResetScore"), 1);
  EXPECT_EQ(calls.Count("UnPauseMainTheme"), 1);
}

TEST_F(GameTest, TwoFingersInOneFrameGiveNoTap) {
  ClearStem();
  backend->TouchDown(1, {LeftX, 900});
  backend->TouchDown(2, {RightX, 900});
  // Both touches begin before the same frame. Two further frames show that the tap is dropped, not
  // postponed.
  backend->Step(3, Frame);
  EXPECT_FALSE(game->IsStarted());
  EXPECT_EQ(calls.Count("PlayCharacterMoveSound"), 0);
  EXPECT_EQ(statistics.currentScore, 0);
}

TEST_F(GameTest, AHeldFingerGivesOneTapInTheFrameItWentDown) {
  ClearStem();
  // Holding on to the segment object, not its side, proves that the stem really moved, since
  // neighbouring rows may look alike.
  engine::GameObject* comingDown = mainstay->Segments()[8];
  backend->TouchDown(1, {RightX, 900});
  backend->Step(1, Frame);
  // The stem moved in the very frame in which the touch began.
  EXPECT_EQ(mainstay->Segments()[7], comingDown);
  EXPECT_EQ(game->scoreText->text, "1");
  // The finger stays down for 30 more frames; just the frame in which it landed counts.
  backend->Step(30, Frame);
  EXPECT_EQ(statistics.currentScore, 1);
  EXPECT_EQ(calls.Count("PlayCharacterMoveSound"), 1);
  EXPECT_TRUE(game->IsStarted());
  EXPECT_FALSE(game->leftHand->ActiveSelf());
  EXPECT_FALSE(game->rightHand->ActiveSelf());
}

struct SideCase {
  int width;
  float x;
  bool right;
};
std::ostream& operator<<(std::ostream& os, const SideCase& c) {
  return os << "width " << c.width << " x " << c.x << (c.right ? " right" : " left");
}


class GameSideTest : public PlaySceneTest, public testing::WithParamInterface<SideCase> {
 public:
  // The width has to be set in the constructor, before the fixture builds the scene with these
  // options.
  GameSideTest() { options.width = GetParam().width; }
};

TEST_P(GameSideTest, TouchSideFromHalfTheScreenWidth) {
  ClearStem();
  TapAt(GetParam().x);
  // Without a scored tap the position checked below would say nothing about the touch.
  ASSERT_EQ(statistics.currentScore, 1);
  EXPECT_EQ(CharacterX(), GetParam().right ? sideX : -sideX);
  EXPECT_EQ(character->GetTransform().RotationY(), GetParam().right ? 180.0f : 0.0f);
}

// The middle belongs to the right side and is computed with fractions. At width 1081 it lies at
// 540.5, so 540.0 is left; an integer half of 540 would wrongly make it right.
INSTANTIATE_TEST_SUITE_P(Sides, GameSideTest,
                         testing::Values(SideCase{1080, 539.0f, false}, SideCase{1080, 540.0f, true},
                                         SideCase{1080, 539.99f, false}, SideCase{720, 360.0f, true},
                                         SideCase{1081, 540.0f, false}, SideCase{1081, 540.5f, true}));

TEST_F(GameTest, HitOnTheOwnRowLeavesStemAndScoreUnchanged) {
  // The obstacle is beside the character already, so the game ends before the stem moves.
  SetRow(7, CGame::Right);
  const std::vector<engine::GameObject*> before = mainstay->Segments();
  const float y8 = before[8]->GetTransform().LocalPosition().y;
  TapAt(RightX);
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_EQ(mainstay->Segments(), before);
  EXPECT_FLOAT_EQ(before[8]->GetTransform().LocalPosition().y, y8);
  EXPECT_EQ(statistics.currentScore, 0);
  EXPECT_EQ(game->scoreText->text, "0");
  // The character moved onto the obstacle before the test.
  EXPECT_EQ(CharacterX(), sideX);
  EXPECT_EQ(calls.Count("IncrementAndGetScore"), 0);
}

TEST_F(GameTest, HitByTheRowComingDownMovesTheStemButScoresNothing) {
  ClearStem();
  // Row 7 is clear, so the first test passes. The obstacle reaches row 7 with the stem, and the
  // second test ends the game before the point is given.
  SetRow(8, CGame::Right);
  engine::GameObject* comingDown = mainstay->Segments()[8];
  TapAt(RightX);
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_EQ(mainstay->Segments()[7], comingDown);
  EXPECT_EQ(statistics.currentScore, 0);
}

TEST_F(GameTest, GameOverBookkeepingInOrder) {
  LoseAndHandOver();
  const int pause = calls.IndexOf("PauseMainTheme");
  const int sound = calls.IndexOf("PlayGameOverSound");
  const int save = calls.IndexOf("SaveScore");
  const int count = calls.IndexOf("IncrementGameOvers");
  // IndexOf gives -1 for a missing call, which would pass as earlier than the rest. With this one
  // known to exist, each comparison below also proves that its later call was made.
  ASSERT_GE(pause, 0);
  EXPECT_LT(pause, sound);
  EXPECT_LT(sound, save);
  EXPECT_LT(save, count);
  EXPECT_EQ(statistics.gameOvers, 1);
  EXPECT_EQ(AnimHistory().back(), CAnim::DieAnim);
}

TEST_F(GameTest, TapsDuringTheHandOverAndOnThePanelsChangeNothing) {
  SetRow(7, CGame::Left);
  game->OnTap(CGame::Left);
  ASSERT_TRUE(game->IsGameOver());
  const std::vector<engine::GameObject*> stem = mainstay->Segments();
  const int moveSounds = calls.Count("PlayCharacterMoveSound");

  TapAt(RightX);
  // Still inside the pause between the loss and the panels: no panel is up and the score remains
  // visible. The 0.15 s step further down takes the test past that pause.
  StepSeconds(0.4f);
  game->OnTap(CGame::Right);
  EXPECT_EQ(ActivePanels(), 0);
  EXPECT_TRUE(game->scoreText->GetGameObject().ActiveSelf());

  StepSeconds(0.15f);
  EXPECT_EQ(ActivePanels(), 1);
  EXPECT_FALSE(game->scoreText->GetGameObject().ActiveSelf());
  TapAt(LeftX);
  TapAt(RightX);
  game->OnTap(CGame::Right);

  EXPECT_EQ(mainstay->Segments(), stem);
  EXPECT_EQ(calls.Count("PlayCharacterMoveSound"), moveSounds);
  EXPECT_EQ(statistics.currentScore, 0);
  EXPECT_EQ(CharacterX(), -sideX);
  // A second save would mean that a tap on the panels had ended the finished game again.
  EXPECT_EQ(calls.Count("SaveScore"), 1);
}

TEST_F(GameTest, TheClockStandsBeforeTheFirstTap) {
  StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::InitialReachTime);
  // The first set-up leaves the threat where the scene placed it.
  EXPECT_FLOAT_EQ(ThreatY(), sceneThreat.y);
  ClearStem();
  TapAt(RightX);
  // TapAt runs two frames and the clock counts in both. The tap itself adds nothing because the
  // clock was still full.
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::InitialReachTime - 2 * Frame);
  // The threat climbs 5.76 as the clock runs from 5 to 0: a full clock puts it at -14.68 and an
  // empty one at -8.92.
  EXPECT_NEAR(ThreatY(), -15.18f + (1 - game->ReachTime() / 5) * 5.76f + 0.5f, 1e-4f);
}

TEST_F(GameTest, TheClockStandsAfterAReviveWithTheThreatAtFourFifths) {
  ClearStem();
  TapAt(RightX);
  ASSERT_EQ(statistics.currentScore, 1);
  adLoader.rewardedReady = true;
  LoseAndHandOver();
  gameOver->Revive();
  gameOver->CheckRevive();

  EXPECT_FALSE(game->IsGameOver());
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::ReviveReachTime);
  EXPECT_EQ(statistics.currentScore, 1);
  EXPECT_EQ(game->scoreText->text, "1");
  // A revive leaves 4 of 5 seconds, so the threat has covered 1 - 4/5 = 0.2 of its way and stands
  // at about -13.53.
  const float atFourFifths = -15.18f + 0.2f * 5.76f + 0.5f;
  EXPECT_NEAR(ThreatY(), atFourFifths, 1e-4f);
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::ReviveReachTime);
  EXPECT_NEAR(ThreatY(), atFourFifths, 1e-4f);
  // The hands are back because a revived game waits for a tap again before its clock runs.
  EXPECT_TRUE(game->leftHand->ActiveSelf());
}

TEST_F(GameTest, AReachTimeOfExactlyZeroEndsTheGame) {
  ClearStem();
  // Quarter seconds add up exactly: 5.0 - 20 x 0.25 is 0.
  backend->TouchDown(1, {RightX, 900});
  // The frame that takes the tap also counts down, so the clock is at 4.75 here and at 0.25 after
  // the 18 frames below.
  backend->Step(1, 0.25f);
  backend->TouchUp(1, {RightX, 900});
  backend->Step(18, 0.25f);
  ASSERT_FLOAT_EQ(game->ReachTime(), 0.25f);
  EXPECT_FALSE(game->IsGameOver());
  backend->Step(1, 0.25f);
  // The exact comparison works because 0.25 has no rounding error in binary. A frame of 1/60 s
  // could step past zero and miss the boundary being tested.
  EXPECT_EQ(game->ReachTime(), 0.0f);
  EXPECT_TRUE(game->IsGameOver());
  EXPECT_NEAR(ThreatY(), -8.92f, 1e-4f);
}

TEST_F(GameTest, NoTimeIsAddedAtExactlyFiveSeconds) {
  ClearStem();
  backend->TouchDown(1, {RightX, 900});
  backend->Step(1, 0.25f);
  ASSERT_EQ(statistics.currentScore, 1);
  // The tap finds the clock at 5.0 and adds nothing, then the frame takes 0.25. With the level 1
  // bonus of 0.18 the result would be 4.93.
  EXPECT_FLOAT_EQ(game->ReachTime(), 4.75f);
}

TEST_F(GameTest, TheMoveFrom49To50UsesLevel2) {
  StartAndRunClockBelow(3.0f);
  statistics.currentScore = 49;
  const float before = game->ReachTime();
  // Calling OnTap directly lets no frame pass, so the difference in the clock is the bonus alone.
  game->OnTap(SafeSide());
  ASSERT_EQ(statistics.currentScore, 50);
  // The point is counted before the bonus is worked out: a score of 50 is level 2 and gives 0.16,
  // while level 1 would give 0.18.
  EXPECT_NEAR(game->ReachTime() - before, 0.2f - 0.02f * 2, 1e-5f);
}

TEST_F(GameTest, ATimeOutEndsWithTheScaredDie) {
  ClearStem();
  TapAt(RightX);
  // Longer than the 5 s of a full clock, so the game ends without another tap.
  StepSeconds(6.0f);
  ASSERT_TRUE(game->IsGameOver());
  EXPECT_EQ(AnimHistory().back(), CAnim::ScaredDieAnim);
  // The scared idle started once, although the character was told every frame.
  EXPECT_EQ(std::count(AnimHistory().begin(), AnimHistory().end(), CAnim::ScaredIdleAnim), 1);
  EXPECT_TRUE(character->characterScaredSprite->ActiveSelf());
  EXPECT_FALSE(character->characterSprite->ActiveSelf());
}

TEST_F(GameTest, ReplayStartsANewGameWithTheNormalLook) {
  ClearStem();
  TapAt(RightX);
  StepSeconds(6.0f);
  ASSERT_TRUE(game->IsGameOver());
  // Lets the pause before the panels pass, so that Replay is called from a finished hand-over.
  StepSeconds(0.6f);
  gameOver->Replay();
  EXPECT_FALSE(game->IsGameOver());
  EXPECT_FALSE(game->IsStarted());
  EXPECT_FLOAT_EQ(game->ReachTime(), CGame::InitialReachTime);
  // A replay puts the threat at the height of a full clock, unlike the first set-up, which leaves
  // it where the scene had it.
  EXPECT_NEAR(ThreatY(), -14.68f, 1e-4f);
  EXPECT_EQ(statistics.currentScore, 0);
  EXPECT_TRUE(character->characterSprite->ActiveSelf());
  EXPECT_EQ(AnimHistory().back(), CAnim::RespawnAnim);
  EXPECT_TRUE(game->scoreText->GetGameObject().ActiveSelf());
  // One call comes from the set-up and one from the replay, as the loss paused the music.
  EXPECT_EQ(calls.Count("UnPauseMainTheme"), 2);
}

struct BonusCase {
  int level;
  float scared;  // seconds added with less than 1.75 s left, at 1/60 s frames
  // Follows 0.2 - 0.02 x level up to level 5, so level 3 gives 0.14. Level 9 gives the same 0.10
  // as level 5, which shows that the bonus stops shrinking there.
  float normal;
};
std::ostream& operator<<(std::ostream& os, const BonusCase& c) { return os << "level " << c.level; }


class TimeBonusTest : public PlaySceneTest, public testing::WithParamInterface<BonusCase> {
 protected:
  // Runs the clock below the target first, then returns the time that one safe tap adds. The game
  // must still be running afterwards, or the difference would not be a bonus.
  float BonusAt(float reachTarget) {
    StartAndRunClockBelow(reachTarget);
    // The score after the move decides the level.
    statistics.currentScore = (GetParam().level - 1) * CGame::LevelScore;
    const float before = game->ReachTime();
    game->OnTap(SafeSide());
    EXPECT_FALSE(game->IsGameOver());
    return game->ReachTime() - before;
  }
};

// The targets lie on either side of the 1.75 s limit: below 1.5 s the character is scared, while
// just below 3.0 s it is not.
TEST_P(TimeBonusTest, Scared) { EXPECT_NEAR(BonusAt(1.5f), GetParam().scared, 0.005f); }
TEST_P(TimeBonusTest, NotScared) { EXPECT_NEAR(BonusAt(3.0f), GetParam().normal, 0.005f); }

INSTANTIATE_TEST_SUITE_P(Levels, TimeBonusTest,
                         testing::Values(BonusCase{1, 0.91f, 0.18f}, BonusCase{2, 0.38f, 0.16f}, BonusCase{3, 0.26f, 0.14f},
                                         BonusCase{4, 0.19f, 0.12f}, BonusCase{5, 0.13f, 0.10f},
                                         BonusCase{9, 0.13f, 0.10f}));

struct KeyCase {
  engine::KeyCode key;
  bool right;
};
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << "key " << static_cast<int>(c.key); }


class GameKeyTest : public PlaySceneTest, public testing::WithParamInterface<KeyCase> {};

// The default options are those of a build outside the editor, where the keys are polled along
// with the touches.
TEST_P(GameKeyTest, KeysMoveOnTheDesktop) {
  ClearStem();
  backend->KeyDown(GetParam().key);
  backend->Step(1, Frame);
  EXPECT_EQ(statistics.currentScore, 1);
  EXPECT_EQ(CharacterX(), GetParam().right ? sideX : -sideX);
}

INSTANTIATE_TEST_SUITE_P(Keys, GameKeyTest,
                         testing::Values(KeyCase{engine::KeyCode::LeftArrow, false}, KeyCase{engine::KeyCode::A, false},
                                         KeyCase{engine::KeyCode::RightArrow, true}, KeyCase{engine::KeyCode::D, true}));

struct ThemeCase {
  int theme;
  bool transparent;
  bool sunMirrored;
};
std::ostream& operator<<(std::ostream& os, const ThemeCase& c) { return os << "theme " << c.theme; }


class GameThemeTest : public PlaySceneTest, public testing::WithParamInterface<ThemeCase> {
 protected:
  // The theme has to be chosen before the scene starts, since the game dresses the scene during
  // its set-up.
  void BeforeStart() override { content.theme = GetParam().theme; }
};

TEST_P(GameThemeTest, DressesTheSceneInTheTheme) {
  EXPECT_EQ(game->background->sprite, content.sprites[0]);
  EXPECT_EQ(game->sun->sprite, content.sprites[1]);
  EXPECT_EQ(threatRenderer->sprite, content.sprites[2]);
  EXPECT_EQ(emptyPrefab->GetComponent<engine::SpriteRenderer>()->sprite, content.sprites[3]);
  EXPECT_EQ(leftPrefab->GetComponent<engine::SpriteRenderer>()->sprite, content.sprites[4]);
  EXPECT_EQ(rightPrefab->GetComponent<engine::SpriteRenderer>()->sprite, content.sprites[5]);
  // The stem is built after the templates were dressed.
  EXPECT_EQ(mainstay->Segments()[7]->GetComponent<engine::SpriteRenderer>()->sprite, content.sprites[3]);

  const engine::Color color = threatRenderer->color;
  EXPECT_EQ(color.a, GetParam().transparent ? 0.7f : 1.0f);
  // Transparency replaces the alpha value and must leave the scene's own tint in place.
  EXPECT_EQ(color.r, sceneThreatColor.r);
  // Mirroring flips the sign of x and keeps the height.
  const float sunX = GetParam().sunMirrored ? -sceneSun.x : sceneSun.x;
  EXPECT_EQ(sunObject->GetTransform().Position().x, sunX);
  EXPECT_EQ(sunObject->GetTransform().Position().y, sceneSun.y);
}

// Theme 0 has the transparent threat and theme 1 the mirrored sun; theme 7 shows that other themes
// get neither.
INSTANTIATE_TEST_SUITE_P(Themes, GameThemeTest,
                         testing::Values(ThemeCase{0, true, false}, ThemeCase{1, false, true}, ThemeCase{7, false, false}));

class EditorGameTest : public PlaySceneTest {
 public:
  // Set in the constructor because the set-up already decides from it whether the tap zones are
  // active.
  EditorGameTest() { options.editor = true; }
};

TEST_F(EditorGameTest, TheTapZonesTakeOverFromTheTouches) {
  ClearStem();
  EXPECT_TRUE(game->tapLeft->ActiveSelf());
  EXPECT_TRUE(game->tapRight->ActiveSelf());
  backend->KeyDown(engine::KeyCode::RightArrow);
  backend->Step(1, Frame);
  // The arrow key, which moves the character outside the editor, is ignored here.
  EXPECT_EQ(statistics.currentScore, 0);

  // The press reaches the zone's collider; the touch polling stays out of it.
  TapAt(LeftX);
  EXPECT_EQ(statistics.currentScore, 1);
  // One sound for one press shows that the zone and the touch polling did not both handle it.
  EXPECT_EQ(calls.Count("PlayCharacterMoveSound"), 1);
  EXPECT_EQ(CharacterX(), -sideX);
  EXPECT_TRUE(game->IsStarted());
  TapAt(RightX);
  EXPECT_EQ(statistics.currentScore, 2);
  EXPECT_EQ(CharacterX(), sideX);
}

TEST_F(EditorGameTest, ATapZoneAfterGameOverChangesNothing) {
  LoseAndHandOver();
  tapRight->OnMouseDown();
  // The losing tap went to the left and made the single move sound, so a zone that still worked
  // would show in both values.
  EXPECT_EQ(CharacterX(), -sideX);
  EXPECT_EQ(calls.Count("PlayCharacterMoveSound"), 1);
}

TEST_F(GameTest, ATapZoneOutsideTheEditorDoesNothing) {
  ClearStem();
  // Calls the handler directly, past the inactive zone object, so the handler itself has to refuse
  // the press.
  tapRight->OnMouseDown();
  EXPECT_FALSE(game->IsStarted());
  EXPECT_EQ(statistics.currentScore, 0);
}

}  // namespace
}  // namespace game_tests
