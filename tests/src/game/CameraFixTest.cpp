/*
 * Checks the orthographic size the camera gets for a starting screen, then after live size
 * changes. Each case starts the scene at its own resolution, moves to a tall and a landscape
 * screen, and returns, so the final size must not depend on earlier ones.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Application.hpp"
#include "tests/src/game/PlayScene.hpp"

namespace game_tests {
namespace {

struct ScreenCase {
  int width;
  int height;
  float size;
};
std::ostream& operator<<(std::ostream& os, const ScreenCase& c) { return os << c.width << "x" << c.height; }


class CameraFixTest : public PlaySceneTest, public testing::WithParamInterface<ScreenCase> {
 public:
  CameraFixTest() {
    // Set in the constructor because GoogleTest runs it before SetUp, so the options are ready by
    // then.
    options.width = GetParam().width;
    options.height = GetParam().height;
  }
};

TEST_P(CameraFixTest, FitsTheDesignOnTheScreenAndRefitsWhenItChanges) {
  EXPECT_NEAR(camera->orthographicSize, GetParam().size, 1e-4f);
  // A window resized live, as a backend reports it: refitted at once, before any frame.
  engine::Application::OnScreenSizeChanged(1080, 2340);
  EXPECT_NEAR(camera->orthographicSize, 11.7f, 1e-4f);
  // Landscape: the design's full height.
  engine::Application::OnScreenSizeChanged(2000, 1000);
  EXPECT_NEAR(camera->orthographicSize, 9.6f, 1e-4f);
  engine::Application::OnScreenSizeChanged(GetParam().width, GetParam().height);
  EXPECT_NEAR(camera->orthographicSize, GetParam().size, 1e-4f);
}

// Sizes match the larger of 9.6 and 5.4 * height / width: 1080x2340 gives 11.7, while 1536x2048
// gives 7.2 and stays at 9.6.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFixTest,
                         testing::Values(ScreenCase{1080, 1920, 9.6f}, ScreenCase{720, 1280, 9.6f},
                                         ScreenCase{1080, 2160, 10.8f}, ScreenCase{1080, 2340, 11.7f},
                                         ScreenCase{1440, 3120, 11.7f}, ScreenCase{1536, 2048, 9.6f}));

}  // namespace
}  // namespace game_tests
