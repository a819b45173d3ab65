#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Camera.hpp"
#include "src/constants/CGame.hpp"

namespace Game {

// Sizes the orthographic camera so that the 1080 x 1920 design fits any screen: never less than
// the design's height, and its full width on narrower screens. Again whenever the screen's size
// changes (a resized window).
class CameraFix : public engine::Component {
 public:
  // Design pixels per world unit.
  static constexpr float Units = 100.0f;

  // Set in the scene.
  engine::Camera* thisCamera = nullptr;

  void Start() override;
  void OnScreenSizeChanged() override { Start(); }

 private:
  const engine::Vector2 _screenTarget{Constants::CGame::TargetWidth, Constants::CGame::TargetHeight};
};

}  // namespace Game
