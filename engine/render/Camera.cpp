/*
 * Finds the active camera and converts between screen pixels and world units. Both conversions
 * share UnitsPerPixel, so width follows from the height-based scale.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

Camera* Camera::Main() {
  for (Component* c : World::Components()) {
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->IsActiveAndEnabled()) return cam;
  }
  return nullptr;
}

float Camera::UnitsPerPixel() const {
  int h = Application::ScreenHeight();
  return h > 0 ? orthographicSize * 2.0f / static_cast<float>(h) : 0.0f;
}

Vector2 Camera::ScreenToWorld(Vector2 screen) const {
  float w = static_cast<float>(Application::ScreenWidth());
  float h = static_cast<float>(Application::ScreenHeight());
  float u = UnitsPerPixel();
  Vector3 c = GetTransform().Position();
  // Screen y grows downwards, hence the minus. At 800x600 and size 5 a pixel is 1/60 unit, so
  // (400, 0) lies 5 units above the camera.
  return {c.x + (screen.x - w * 0.5f) * u, c.y - (screen.y - h * 0.5f) * u};
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
  float w = static_cast<float>(Application::ScreenWidth());
  float h = static_cast<float>(Application::ScreenHeight());
  float u = UnitsPerPixel();
  Vector3 c = GetTransform().Position();
  // Zero when the screen has no height; dividing by it must be avoided.
  if (u == 0) return {};
  return {w * 0.5f + (world.x - c.x) / u, h * 0.5f - (world.y - c.y) / u};
}

}  // namespace engine
