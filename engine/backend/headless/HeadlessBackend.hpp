#pragma once
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// Deterministic frames for tests and benchmarks: a virtual clock, a chosen screen size,
// injected touches and keys, and "restart the app" against the same data folder. Draws
// nothing; screen capture works when a renderer has been attached to the platform.
class HeadlessBackend {
 public:
  struct Options {
    int width = 1080;
    int height = 1920;
    std::string dataPath;       // empty: keep the current one
    std::string languageCode = "en";
    bool editor = false;
  };

  explicit HeadlessBackend(Options options);
  HeadlessBackend();
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  Platform& GetPlatform() { return *_platform; }
  void SetScreenSize(int width, int height);

  // Steps `frames` frames of `dt` seconds each.
  void Step(int frames = 1, float dt = 1.0f / 60.0f);
  // Steps until `condition` holds or `maxFrames` have passed; returns whether it held.
  template <class F>
  bool StepUntil(F condition, int maxFrames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      Step(1, dt);
    }
    return condition();
  }

  // A touch that goes down now and up `holdFrames` frames later (stepping those frames).
  void Tap(Vector2 screen, int holdFrames = 1, float dt = 1.0f / 60.0f);
  void TouchDown(long long finger, Vector2 screen);
  void TouchMove(long long finger, Vector2 screen);
  void TouchUp(long long finger, Vector2 screen);
  void KeyDown(KeyCode key);

  // Tears down every object and process-wide singleton, then loads `scene` again with the
  // same data folder, language and screen.
  void Restart(const std::string& scene);

 private:
  std::shared_ptr<Platform> _platform;
  Options _options;
};

}  // namespace engine
