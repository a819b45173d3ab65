/*
 * Start() records the picture's drawn size and Fit() works from that record, so repeated screen
 * changes do not add up.
 */
#include "src/scenes/ScreenCover.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

namespace Scenes {

void ScreenCover::Start() {
  if (auto* image = GetComponent<engine::Image>()) _designSize = image->size;
  Fit();
}

void ScreenCover::Fit() {
  auto* image = GetComponent<engine::Image>();
  const float scale = engine::Canvas::Scale();
  if (!image || scale <= 0 || _designSize.x <= 0 || _designSize.y <= 0) return;
  const float screenWidth = static_cast<float>(engine::Application::ScreenWidth()) / scale;
  const float screenHeight = static_cast<float>(engine::Application::ScreenHeight()) / scale;
  const float forHeight = std::max(1.0f, screenHeight / _designSize.y);
  const float forWidth = screenWidth / _designSize.x;
  // For a 1080 x 1920 picture, a screen 1200 wide and 1920 high in canvas pixels needs 1.11 and
  // grows; one 3413 wide needs 3.16, over 1.5, and repeats.
  const bool repeat = forWidth > forHeight * MaxGrowForWidth;
  image->size = _designSize * (repeat ? forHeight : std::max(forHeight, forWidth));
  image->repeatMirroredX = repeat;
}

}  // namespace Scenes
