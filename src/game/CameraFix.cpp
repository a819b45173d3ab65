/*
 * Takes the larger of two half-heights, since orthographicSize is half the view's height.
 */
#include "src/game/CameraFix.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"

namespace Game {

void CameraFix::Start() {
  const float aspect =
      static_cast<float>(engine::Application::ScreenWidth()) / static_cast<float>(engine::Application::ScreenHeight());
  // On 1080 x 2400 the aspect is 0.45, giving 12 against 9.6, so width decides.
  const float fitWidth = (_screenTarget.x * 0.5f / aspect) / Units;
  const float fitHeight = (_screenTarget.y * 0.5f) / Units;
  thisCamera->orthographicSize = std::max(fitWidth, fitHeight);
}

}  // namespace Game
