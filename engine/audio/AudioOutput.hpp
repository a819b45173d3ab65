#pragma once

namespace engine {

class AudioSource;

// Where audio sources sound: a backend installs one (AudioSource::SetOutput). Calls come from
// the main thread, after the source has changed its own state.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts the source's clip from its beginning (replacing whatever it was playing).
  virtual void Play(AudioSource& source) = 0;
  virtual void Pause(AudioSource& source) = 0;
  virtual void Resume(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  // The source is going away: forget every reference to it.
  virtual void Forget(AudioSource& source) = 0;
};

}  // namespace engine
