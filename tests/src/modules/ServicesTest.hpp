#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/AudioSource.hpp"
#include "tests/support/FakeRemoteConfig.hpp"
#include "tests/support/RecordingAnalytics.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace services_tests {

// Remembers what the sources asked the audio device to do, by clip.
class RecordingAudioOutput final : public engine::AudioOutput {
 public:
  std::vector<std::string> calls;  // "Play theme.ogg", "Pause theme.ogg", ...
  int Count(const std::string& call) const;

  void Play(engine::AudioSource& source) override { calls.push_back("Play " + source.clip); }
  void Pause(engine::AudioSource& source) override { calls.push_back("Pause " + source.clip); }
  void Resume(engine::AudioSource& source) override { calls.push_back("Resume " + source.clip); }
  void Stop(engine::AudioSource& source) override { calls.push_back("Stop " + source.clip); }
  void Forget(engine::AudioSource&) override {}
};

// The clips of the test menu scene.
inline const std::string ThemeClip = "theme.ogg";
inline const std::string ClickClip = "click.wav";
inline const std::string MoveClip = "jump.wav";
inline const std::string GameOverClip = "gameover.wav";

// A headless app with the menu scene laid out as the real one (the registry, the sound service
// with its four sources, the theme service with its fourteen sprites), an empty play scene, and
// fakes for the remote-configuration and analytics clients that outlive app restarts.
class ServicesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override;

  // Loads the menu scene as the app does at start and runs its first frame.
  void StartApp();
  // The harness's restart: everything torn down, the menu loaded again on the same data folder.
  void RestartApp();

  std::shared_ptr<testing_support::FakeRemoteConfig> remoteConfig = std::make_shared<testing_support::FakeRemoteConfig>();
  std::shared_ptr<testing_support::RecordingAnalytics> analytics =
      std::make_shared<testing_support::RecordingAnalytics>();
  RecordingAudioOutput audio;
  testing_support::Overrides overrides;
};

}  // namespace services_tests
