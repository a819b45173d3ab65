#include "src/scenes/ScreenCover.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Widget.hpp"

namespace Scenes {

void ScreenCover::Start() {
  auto* widget = GetComponent<engine::Widget>();
  const float scale = engine::Canvas::Scale();
  if (!widget || scale <= 0 || widget->size.x <= 0 || widget->size.y <= 0) return;
  const float screenWidth = static_cast<float>(engine::Application::ScreenWidth()) / scale;
  const float screenHeight = static_cast<float>(engine::Application::ScreenHeight()) / scale;
  const float grow = std::max({1.0f, screenWidth / widget->size.x, screenHeight / widget->size.y});
  widget->size = widget->size * grow;
}

}  // namespace Scenes
