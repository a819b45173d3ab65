/*
 * Converts points between the design and the current screen with one uniform scale, and finds an
 * object's canvas by climbing its parents.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"

namespace engine {

float Canvas::Scale() {
  float w = static_cast<float>(Application::ScreenWidth());
  float h = static_cast<float>(Application::ScreenHeight());
  // The smaller ratio keeps the whole design visible: 1080 x 2400 gives min(1, 1.25) = 1.
  return std::min(w / DesignWidth, h / DesignHeight);
}

Vector2 Canvas::DesignToScreen(Vector2 design) {
  float s = Scale();
  return {static_cast<float>(Application::ScreenWidth()) * 0.5f + design.x * s,
          static_cast<float>(Application::ScreenHeight()) * 0.5f - design.y * s};
}

Vector2 Canvas::ScreenToDesign(Vector2 screen) {
  float s = Scale();
  // A zero-sized screen would otherwise mean dividing by zero.
  if (s <= 0) return {};
  return {(screen.x - static_cast<float>(Application::ScreenWidth()) * 0.5f) / s,
          (static_cast<float>(Application::ScreenHeight()) * 0.5f - screen.y) / s};
}

Canvas* Canvas::Of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
