#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/BottomThreat.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"

namespace scenes_tests {
namespace {

using Constants::CGame;

struct ScreenCase {
  int width;
  int height;
  float cameraSize;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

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

// The background covers the screen after every live resize, in the play scene with a panel open
// and in the menu; on a landscape window it keeps the design's height and repeats to the sides.
class ScreenResizeTest : public ScenesTest {
 protected:
  void Resize(int width, int height) { backend->SetScreenSize(width, height); }
  static void ExpectCovered(const engine::Image& background, int width, int height) {
    engine::Rect r = background.ScreenRect();
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    EXPECT_NEAR(r.width / r.height, 1080.0f / 1920.0f, 1e-3f);
    EXPECT_LE(r.y, 0.5f);
    EXPECT_GE(r.y + r.height, height - 0.5f);
    if (background.repeatMirroredX) {
      // As tall as the screen, centred; the copies beside it do the rest.
      EXPECT_NEAR(r.height, static_cast<float>(height), 0.5f);
      EXPECT_LT(r.width, static_cast<float>(width));
    } else {
      EXPECT_LE(r.x, 0.5f);
      EXPECT_GE(r.x + r.width, width - 0.5f);
    }
  }
  static engine::Image* Background() {
    engine::GameObject* o = Named("Background");
    return o ? o->GetComponent<engine::Image>() : nullptr;
  }
};

TEST_F(ScreenResizeTest, EverySizeIsCoveredAtOnceInBothScenesAndUnderPanels) {
  const std::pair<int, int> sizes[] = {{400, 1000}, {1200, 700}, {540, 960}, {1536, 2048}, {1920, 1080}};
  StartApp();
  ASSERT_NE(Background(), nullptr);
  for (auto [w, h] : sizes) {
    Resize(w, h);
    ExpectCovered(*Background(), w, h);
  }
  StartGame();
  LoseByTouch();
  ASSERT_TRUE(Named("RevivePanel") || Named("StatsPanel"));
  for (auto [w, h] : sizes) {
    Resize(w, h);
    ExpectCovered(*Background(), w, h);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    EXPECT_NEAR(engine::Camera::Main()->orthographicSize, std::max(9.6f, 5.4f / aspect), 1e-4f);
  }
  EXPECT_TRUE(Background()->repeatMirroredX);  // 1920x1080, the last one
}

class PanelPlacementTest : public ScenesTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void ConfigureBackend(engine::HeadlessBackend::Options& options) override {
    options.width = GetParam().first;
    options.height = GetParam().second;
  }

  // Screen rows (y down) covered by the character standing on its row and by that row's obstacle.
  std::pair<float, float> DeathBand() const {
    engine::Rect row = mainstay()->Segments()[7]->GetComponent<engine::SpriteRenderer>()->WorldRect();
    const float characterY = character()->GetTransform().Position().y;
    const float half = CGame::CharacterHeightUnits * 0.5f;
    const float top = std::max(row.y + row.height, characterY + half);
    const float bottom = std::min(row.y, characterY - half);
    const engine::Camera* camera = engine::Camera::Main();
    return {camera->WorldToScreen({0, top, 0}).y, camera->WorldToScreen({0, bottom, 0}).y};
  }

  void ExpectClear(const std::string& name, std::pair<float, float> band) {
    engine::GameObject* object = Named(name);
    ASSERT_NE(object, nullptr) << name;
    engine::Rect r = object->GetComponent<engine::Image>()->ScreenRect();
    EXPECT_TRUE(r.y + r.height <= band.first || r.y >= band.second)
        << name << " spans " << r.y << "..." << r.y + r.height << ", the death " << band.first << "..."
        << band.second;
    // Fully on the screen.
    EXPECT_GE(r.y, 0.0f) << name;
    EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().second)) << name;
  }
};

// The revive and results windows and the results' buttons leave the character's row and the
// obstacle that ended the game in view, on every screen shape.
TEST_P(PanelPlacementTest, GameOverPanelsLeaveTheDeathInView) {
  StartApp();
  StepSeconds(2.5f);  // the rewarded ad loads, so the revive panel comes first
  Touch("Play");
  backend->Step(1, Frame);
  LoseByTouch();
  const std::pair<float, float> band = DeathBand();
  ASSERT_NE(Named("RevivePanel"), nullptr);
  ExpectClear("Window", band);
  ExpectClear("NoReviveButton", band);
  ContinueToStats();
  ASSERT_NE(Named("StatsPanel"), nullptr);
  ExpectClear("Window", band);
  ExpectClear("HomeButton", band);
  ExpectClear("ReplayButton", band);
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelPlacementTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 2340}, std::pair{1536, 2048},
                                           std::pair{1920, 1080}, std::pair{720, 1280}));

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{1080, 1920, 9.6f}, ScreenCase{1080, 2340, 11.7f},
                                           ScreenCase{1536, 2048, 9.6f}, ScreenCase{720, 1280, 9.6f}));

}  // namespace
}  // namespace scenes_tests
