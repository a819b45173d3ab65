#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Scenes {

// Makes the UI picture on its object cover the whole screen; the design canvas alone leaves
// bands on screens of another shape. It grows, keeping its aspect, until it covers the screen,
// as long as that crops little of it. On a screen much wider than the picture (a landscape
// window) it grows only to the screen's height and repeats mirrored to both sides, so the
// scenery around the play field is the same scenery at the same scale, not a zoomed-in strip of
// its middle. Fitted before the first frame and again whenever the screen's size changes.
class ScreenCover : public engine::Component {
 public:
  // The largest widening beyond the screen's height that is still done by growing.
  static constexpr float MaxGrowForWidth = 1.5f;

  void Start() override;
  void OnScreenSizeChanged() override { Fit(); }

 private:
  void Fit();

  engine::Vector2 _designSize{};
};

}  // namespace Scenes
