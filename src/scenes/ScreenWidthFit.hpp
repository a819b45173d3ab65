#pragma once
#include "engine/core/Component.hpp"

namespace Scenes {

// Stretches its object horizontally so that art `width` units wide spans the whole width the
// main camera shows (wide screens show more than the design's 10.8 units). Only the x scale
// changes, so heights stay as drawn. Runs before the first frame and on every change of the
// screen's size, after the camera was sized (the camera's object is created first).
class ScreenWidthFit : public engine::Component {
 public:
  float width = 10.8f;

  void Start() override;
  void OnScreenSizeChanged() override { Start(); }
};

}  // namespace Scenes
