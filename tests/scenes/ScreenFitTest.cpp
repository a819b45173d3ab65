#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/BottomThreat.hpp"
#include "tests/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Constants::CGame;

struct ScreenCase {
  int width;
  int height;
  float cameraSize;
};

// The play scene on portrait screens of several shapes, run as in the editor, where the tap
// zones take the presses.
class ScreenFitTest : public ScenesTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void ConfigureBackend(engine::HeadlessBackend::Options& options) override {
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.editor = true;
  }
};

TEST_P(ScreenFitTest, SceneryThreatAndTapZonesCoverTheScreen) {
  const ScreenCase& c = GetParam();
  StartGame();
  EXPECT_NEAR(engine::Camera::Main()->orthographicSize, c.cameraSize, 1e-4f);

  // The background covers the whole screen, its aspect kept.
  engine::Rect background = game()->background->ScreenRect();
  EXPECT_LE(background.x, 0.5f);
  EXPECT_LE(background.y, 0.5f);
  EXPECT_GE(background.x + background.width, c.width - 0.5f);
  EXPECT_GE(background.y + background.height, c.height - 0.5f);
  EXPECT_NEAR(background.width / background.height, 1080.0f / 1920.0f, 1e-3f);

  // The threat spans the visible width.
  const float visibleWidth = c.cameraSize * 2.0f * static_cast<float>(c.width) / static_cast<float>(c.height);
  engine::Rect threat = Game::BottomThreat::Find()->GetComponent<engine::SpriteRenderer>()->WorldRect();
  EXPECT_LE(threat.x, -visibleWidth * 0.5f + 1e-3f);
  EXPECT_GE(threat.x + threat.width, visibleWidth * 0.5f - 1e-3f);
  EXPECT_NEAR(threat.height, CGame::ThreatHeightUnits, 1e-4f);

  // The zones are on in the editor; a press at the screen's very edges and corners reaches them.
  ASSERT_TRUE(game()->tapLeft->ActiveSelf());
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  struct Press {
    engine::Vector2 at;
    float characterX;
  };
  int score = 0;
  for (const Press& p : {Press{{1, h * 0.5f}, -2.1f}, Press{{w - 1, h * 0.5f}, 2.1f}, Press{{1, h - 1}, -2.1f},
                         Press{{w - 1, 1}, 2.1f}, Press{{w * 0.5f, h * 0.6f}, 2.1f}}) {
    SetRow(7, CGame::None);
    SetRow(8, CGame::None);
    TouchAt(p.at);
    EXPECT_EQ(Score(), ++score) << p.at.x << "," << p.at.y;
    EXPECT_NEAR(character()->GetTransform().Position().x, p.characterX, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{1080, 1920, 9.6f}, ScreenCase{1080, 2340, 11.7f},
                                           ScreenCase{1536, 2048, 9.6f}, ScreenCase{720, 1280, 9.6f}));

}  // namespace
}  // namespace scenes_tests
