/*
 * Computes where a widget lies, in design coordinates and in screen pixels. DesignRect is the
 * base, and ScreenRect converts its result through the Canvas. Full-screen widgets ignore size and
 * position and follow the current screen dimensions.
 */
#include "engine/ui/Widget.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

Vector2 Widget::DesignCenter() const {
  Vector3 p = GetTransform().Position();
  return {p.x, p.y};
}

Rect Widget::DesignRect() const {
  if (fillScreen) {
    // Screen y grows downwards and design y upwards, so the screen's bottom-left corner becomes
    // the rectangle's origin and both extents come out positive.
    Vector2 a = Canvas::ScreenToDesign({0, static_cast<float>(Application::ScreenHeight())});
    Vector2 b = Canvas::ScreenToDesign({static_cast<float>(Application::ScreenWidth()), 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  Vector3 s = GetTransform().LossyScale();
  Vector2 c = DesignCenter();
  float w = size.x * s.x, h = size.y * s.y;
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Rect Widget::ScreenRect() const {
  if (fillScreen)
    return {0, 0, static_cast<float>(Application::ScreenWidth()), static_cast<float>(Application::ScreenHeight())};
  Rect d = DesignRect();
  // The top edge in design space is y plus height.
  Vector2 topLeft = Canvas::DesignToScreen({d.x, d.y + d.height});
  float s = Canvas::Scale();
  return {topLeft.x, topLeft.y, d.width * s, d.height * s};
}

}  // namespace engine
