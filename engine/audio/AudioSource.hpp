#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {

class AudioOutput;

// A sound attached to an object. clip names a file under the assets folder ("sound/click.wav")
// or an absolute path. Play starts it from the beginning; a looping source plays until stopped.
// The state lives here, so it behaves the same with no audio output at all (headless, or no
// audio device): then nothing is heard and a clip that does not loop counts as playing until it
// is stopped or played again. With an output, a clip that ends on its own stops the source.
class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1; read by the output every frame while playing

  AudioSource() = default;
  // A copy takes the settings (clip, loop, volume), not the playing state.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  // From the start. Ignored, with a warning, on an inactive or disabled source.
  void Play();
  void Pause();
  // Resumes where a paused source stopped; does nothing otherwise.
  void UnPause();
  void Stop();
  bool IsPlaying() const { return _state == State::Playing; }
  bool IsPaused() const { return _state == State::Paused; }
  // Times Play took effect since the source was made (for tests and state dumps).
  int PlayCount() const { return _playCount; }

  void OnDestroy() override;

  // Backend side: the output reports that the clip ended on its own.
  void NotifyFinished();
  // nullptr: no output (silent).
  static void SetOutput(AudioOutput* output);
  static AudioOutput* Output();

 private:
  enum class State { Stopped, Playing, Paused };
  State _state = State::Stopped;
  int _playCount = 0;
};

}  // namespace engine
