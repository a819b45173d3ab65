#pragma once
#include "app/RunHooks.hpp"
#include "engine/core/Component.hpp"

namespace app {

// Drives the sample scene: counts the button's clicks, echoes the input field, and quits on the
// back key.
class SampleController : public engine::Component {
 public:
  void Update() override;
};

// Builds "SampleScene": the backend's features in one screen until the game's scenes exist.
void BuildSampleScene();

// What zobrin_sample runs: the sample scene alone.
RunHooks SampleRunHooks();

}  // namespace app
