/*
 * Drives the scene's threat object through its calls and reads the result back from its transform,
 * renderer and active flag. Move turns a fraction into a local height, with out-of-range fractions
 * held at the ends. The parameterized suite checks that mapping within a small tolerance, while
 * the plain fixture covers exact clamping, alpha, visibility and sprite changes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

struct HeightCase {
  float percent;
  float height;
};
std::ostream& operator<<(std::ostream& os, const HeightCase& c) { return os << "fraction " << c.percent; }


class BottomThreatHeightTest : public PlaySceneTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(BottomThreatHeightTest, HeightFromTheFractionLeft) {
  threat->Move(GetParam().percent);
  const engine::Vector3 p = threat->GetTransform().LocalPosition();
  EXPECT_NEAR(p.y, GetParam().height, 1e-5f);
  EXPECT_EQ(p.x, sceneThreat.x);
  EXPECT_EQ(p.z, sceneThreat.z);
}

// Expected heights follow y = -8.92 - 5.76 * fraction, so a larger fraction sits lower: 0.8 gives
// -8.92 - 4.608 = -13.528. Fractions below 0 or above 1 expect the end heights.
INSTANTIATE_TEST_SUITE_P(Fractions, BottomThreatHeightTest,
                         testing::Values(HeightCase{1.0f, -14.68f}, HeightCase{0.0f, -8.92f}, HeightCase{0.5f, -11.8f},
                                         HeightCase{0.8f, -13.528f}, HeightCase{1.016f, -14.68f},
                                         HeightCase{-0.003f, -8.92f}, HeightCase{-5.0f, -8.92f},
                                         HeightCase{7.0f, -14.68f}));

class BottomThreatTest : public PlaySceneTest {};

TEST_F(BottomThreatTest, ClampedEndsMatchTheirLimitsExactly) {
  threat->Move(1.0f);
  const float full = ThreatY();
  threat->Move(1.2f);
  EXPECT_EQ(ThreatY(), full);
  threat->Move(0.0f);
  const float empty = ThreatY();
  threat->Move(-0.2f);
  EXPECT_EQ(ThreatY(), empty);
}

TEST_F(BottomThreatTest, TransparencyTouchesOnlyTheAlpha) {
  threatRenderer->color = {0.8f, 0.3f, 0.2f, 1.0f};
  threat->BeTransparent();
  // The repeat proves alpha is set, not multiplied: scaling twice would leave 0.49 instead of 0.7.
  threat->BeTransparent();
  EXPECT_EQ(threatRenderer->color, (engine::Color{0.8f, 0.3f, 0.2f, 0.7f}));
}

TEST_F(BottomThreatTest, ShowHideAndSprite) {
  threat->Hide();
  EXPECT_FALSE(threat->GetGameObject().ActiveSelf());
  threat->Show();
  EXPECT_TRUE(threat->GetGameObject().ActiveSelf());
  const auto sprite = engine::Assets::MakeSprite("threat2", {10, 10});
  threat->SetSprite(sprite);
  EXPECT_EQ(threatRenderer->sprite, sprite);
}

}  // namespace
}  // namespace game_tests
