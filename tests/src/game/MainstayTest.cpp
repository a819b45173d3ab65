/*
 * Checks the stem's fifteen rows in the built play scene: how they are filled, how a move shifts
 * them, how often each obstacle turns up and when a side counts as a hit. Tests of generated rows
 * call Grow first and read the result through RowSide; the hit tests write the obstacle strings
 * themselves with SetRow, so chance plays no part in them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <map>

#include "engine/core/Random.hpp"
#include "src/constants/CGame.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

using Constants::CGame;

class MainstayTest : public PlaySceneTest {
 protected:
  // Size, order, spacing and the alternation that keeps neighbours from both blocking.
  void ExpectInvariants() {
    const auto& segments = mainstay->Segments();
    // A failed ASSERT leaves only this helper, not the test that called it, so the long loop below
    // asks HasFailure itself.
    ASSERT_EQ(segments.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      const engine::Vector3 p = segments[i]->GetTransform().LocalPosition();
      EXPECT_NEAR(p.y, static_cast<float>(i - 7) * CGame::SegmentHeightUnits, 1e-3f) << "row " << i;
      EXPECT_EQ(p.x, 0.0f);
      if (i > 0) {
        EXPECT_FALSE(RowSide(i) != CGame::None && RowSide(i - 1) != CGame::None) << "rows " << i - 1 << ", " << i;
      }
    }
  }
};

TEST_F(MainstayTest, GrowBuildsFifteenRowsWithEveryOtherOneEmpty) {
  mainstay->Grow();
  backend->Step(1, Frame);
  ExpectInvariants();
  for (int i = 0; i < 15; ++i) {
    // True for the odd rows 1 to 13, the character's among them. Below row 7 the remainder is -1
    // or 0, so comparing with 0 works there too.
    if ((i - 7) % 2 == 0) {
      EXPECT_EQ(RowSide(i), CGame::None) << "row " << i;
    }
  }
  EXPECT_EQ(RowSide(7), CGame::None);
  EXPECT_FLOAT_EQ(mainstay->Segments().front()->GetTransform().LocalPosition().y, -26.88f);
  EXPECT_FLOAT_EQ(mainstay->Segments().back()->GetTransform().LocalPosition().y, 26.88f);
  // The old stem is gone.
  EXPECT_EQ(mainstay->GetGameObject().Children().size(), 15u);
}

TEST_F(MainstayTest, InvariantsAndTheObstacleMixOverManyRows) {
  engine::Random::Seed(20240611);
  mainstay->Grow();
  std::map<std::string, int> randomRows;
  constexpr int Moves = 4000;
  for (int k = 1; k <= Moves; ++k) {
    mainstay->MoveDown();
    const std::string top = RowSide(14);
    // Grow may leave an obstacle in row 14, so move 1 must add an empty row, move 2 may block, and
    // so on: 2000 of the 4000 rows are drawn.
    if (k % 2 == 1) {
      EXPECT_EQ(top, CGame::None) << "move " << k;
    } else {
      ++randomRows[top];
    }
    backend->Step(1, Frame);
    ExpectInvariants();
    if (HasFailure()) return;
  }
  // Of the 2000 drawn rows, 880 to 1040 may block each side and 50 to 110 may be empty.
  const double n = Moves / 2;
  EXPECT_NEAR(randomRows[CGame::Left] / n, 0.48, 0.04);
  EXPECT_NEAR(randomRows[CGame::Right] / n, 0.48, 0.04);
  EXPECT_NEAR(randomRows[CGame::None] / n, 0.04, 0.015);
  EXPECT_EQ(mainstay->GetGameObject().Children().size(), 15u);
}

TEST_F(MainstayTest, MoveDownLowersEveryRowAndAddsOneAtTheTop) {
  mainstay->Grow();
  // Kept by value to compare with after the move: old row i + 1 must be the very same object as
  // new row i.
  const std::vector<engine::GameObject*> before = mainstay->Segments();
  mainstay->MoveDown();
  const auto& after = mainstay->Segments();
  for (int i = 0; i < 14; ++i) EXPECT_EQ(after[i], before[i + 1]);
  // No frame has run since the move, so the old bottom row is only marked for destruction and can
  // still be read.
  EXPECT_TRUE(before[0]->IsDestroyRequested());
  EXPECT_EQ(after[14]->Parent(), &mainstay->GetGameObject());
  EXPECT_FLOAT_EQ(after[14]->GetTransform().LocalPosition().y, 26.88f);
}

TEST_F(MainstayTest, ARowFromTheTopReachesTheCharacterAfterSevenMoves) {
  mainstay->Grow();
  const std::vector<engine::GameObject*> grown = mainstay->Segments();
  mainstay->MoveDown();
  engine::GameObject* top = mainstay->Segments()[14];
  for (int i = 0; i < 7; ++i) mainstay->MoveDown();
  EXPECT_EQ(mainstay->Segments()[7], top);
  for (int i = 0; i < 7; ++i) mainstay->MoveDown();
  // 1 + 7 + 7 = 15 moves have now pushed out all fifteen grown rows, even the one that began at
  // index 14.
  for (engine::GameObject* segment : mainstay->Segments())
    EXPECT_EQ(std::find(grown.begin(), grown.end(), segment), grown.end());
}

struct HitCase {
  std::string row;
  std::string side;
  bool hit;
};
std::ostream& operator<<(std::ostream& os, const HitCase& c) { return os << c.row << " row, " << c.side << " move"; }


class MainstayHitTest : public PlaySceneTest, public testing::WithParamInterface<HitCase> {};

TEST_P(MainstayHitTest, OnlyTheSameSideOnTheCharactersRowIsAHit) {
  SetRow(7, GetParam().row);
  EXPECT_EQ(mainstay->IsHitObstacle(GetParam().side), GetParam().hit);
}

// The last case fixes that sides are compared by exact spelling: "left" does not hit a "LEFT" row.
INSTANTIATE_TEST_SUITE_P(Rows, MainstayHitTest,
                         testing::Values(HitCase{"LEFT", "LEFT", true}, HitCase{"RIGHT", "RIGHT", true},
                                         HitCase{"RIGHT", "LEFT", false}, HitCase{"LEFT", "RIGHT", false},
                                         HitCase{"NONE", "LEFT", false}, HitCase{"NONE", "RIGHT", false},
                                         HitCase{"LEFT", "left", false}));

TEST_F(MainstayTest, OnlyTheCharactersRowCounts) {
  // With the other rows emptied, a hit could only come from a neighbour of the character's row.
  ClearStem();
  SetRow(6, CGame::Left);
  SetRow(8, CGame::Left);
  EXPECT_FALSE(mainstay->IsHitObstacle(CGame::Left));
}

TEST_F(MainstayTest, NewSpritesDressOnlyLaterCopies) {
  mainstay->Grow();
  auto sprite = [](const engine::GameObject* o) { return o->GetComponent<engine::SpriteRenderer>()->sprite; };
  engine::GameObject* existing = mainstay->Segments()[7];
  const engine::SpriteRef old = sprite(existing);
  const auto a = engine::Assets::MakeSprite("a", {1, 1});
  const auto b = engine::Assets::MakeSprite("b", {1, 1});
  const auto c = engine::Assets::MakeSprite("c", {1, 1});
  // Reaches the prefabs in the order empty, left, right; rows already copied from them keep their
  // sprite.
  mainstay->SetSprites(a, b, c);
  EXPECT_EQ(sprite(existing), old);
  EXPECT_EQ(sprite(emptyPrefab), a);
  EXPECT_EQ(sprite(leftPrefab), b);
  EXPECT_EQ(sprite(rightPrefab), c);
  mainstay->MoveDown();  // the first row added at the top is empty
  EXPECT_EQ(sprite(mainstay->Segments()[14]), a);
}

}  // namespace
}  // namespace game_tests
