/*
 * Sets the x scale outright from the camera's current view, so running it again on a resize does
 * not compound.
 */
#include "src/scenes/ScreenWidthFit.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"

namespace Scenes {

void ScreenWidthFit::Start() {
  engine::Camera* camera = engine::Camera::Main();
  const int screenHeight = engine::Application::ScreenHeight();
  if (!camera || screenHeight <= 0 || width <= 0) return;
  const float aspect = static_cast<float>(engine::Application::ScreenWidth()) / static_cast<float>(screenHeight);
  const float visibleWidth = camera->orthographicSize * 2.0f * aspect;
  engine::Transform& t = GetTransform();
  engine::Vector3 scale = t.LocalScale();
  // With an orthographic size of 9.6, a 3:4 screen shows 14.4 units, giving 14.4 / 10.8 = 1.33;
  // narrower views stay at 1.
  scale.x = std::max(1.0f, visibleWidth / width);
  t.SetLocalScale(scale);
}

}  // namespace Scenes
