/*
 * Drives the engine without a window: the constructor configures a memory platform and installs it
 * in Application, touches and keys go to Input, and Step passes a caller-chosen delta to
 * Engine::Step. The destructor and Restart both shut the engine down and close PlayerPrefs, but
 * Restart reinstalls the same platform and loads a scene.
 */
#include "engine/backend/headless/HeadlessBackend.hpp"

#include "engine/Engine.hpp"
#include "engine/core/MemoryPlatform.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace engine {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(Options options) : _platform(std::make_shared<MemoryPlatform>()), _options(std::move(options)) {
  _platform->SetScreenSize(_options.width, _options.height);
  _platform->SetSystemLanguageCode(_options.languageCode);
  if (!_options.dataPath.empty()) Application::SetPersistentDataPath(_options.dataPath);
  Application::SetEditor(_options.editor);
  Application::SetPlatform(_platform);
}

HeadlessBackend::~HeadlessBackend() {
  // Teardown runs while the platform is still installed, so code called from it can reach the
  // platform.
  Engine::Shutdown();
  PlayerPrefs::Close();
  Application::SetPlatform(nullptr);
  Application::SetEditor(false);
}

void HeadlessBackend::SetScreenSize(int width, int height) {
  _options.width = width;
  _options.height = height;
  if (&Application::GetPlatform() == _platform.get()) Application::OnScreenSizeChanged(width, height);
  else _platform->SetScreenSize(width, height);
}

void HeadlessBackend::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Engine::Step(dt);
}

void HeadlessBackend::Tap(Vector2 screen, int holdFrames, float dt) {
  // Static, so ids keep rising across taps and backends: 1000, then 1001. With holdFrames 1, Tap
  // steps two frames, one before the release and one after.
  static long long nextFinger = 1000;
  long long finger = nextFinger++;
  TouchDown(finger, screen);
  Step(holdFrames, dt);
  TouchUp(finger, screen);
  Step(1, dt);
}

void HeadlessBackend::TouchDown(long long finger, Vector2 screen) { Input::PushFingerDown(finger, screen); }
void HeadlessBackend::TouchMove(long long finger, Vector2 screen) { Input::PushFingerMove(finger, screen); }
void HeadlessBackend::TouchUp(long long finger, Vector2 screen) { Input::PushFingerUp(finger, screen); }
void HeadlessBackend::KeyDown(KeyCode key) { Input::PushKeyDown(key); }

void HeadlessBackend::Restart(const std::string& scene) {
  Engine::Shutdown();
  PlayerPrefs::Close();
  // The platform object outlives the restart, so a quit request from the previous run is dropped
  // here.
  _platform->ClearQuitRequest();
  Application::SetPlatform(_platform);
  Application::SetEditor(_options.editor);
  SceneManager::LoadSceneNow(scene);
}

}  // namespace engine
