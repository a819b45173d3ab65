#pragma once
#include "engine/core/Component.hpp"

namespace Scenes {

// Grows the UI picture on its object, keeping its aspect, until it covers the whole screen; the
// design canvas alone leaves bands on screens of another shape. Sized once, before the first
// frame, like the camera.
class ScreenCover : public engine::Component {
 public:
  void Start() override;
};

}  // namespace Scenes
