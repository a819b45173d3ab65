/*
 * Keeps a source's Stopped, Playing or Paused state and passes changes to one output shared by the
 * whole process, if set. Play, Pause, UnPause and Stop change the state first, then call the
 * output. NotifyFinished runs the other way: the output reports and only the state changes.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioOutput.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
AudioOutput* g_output = nullptr;
}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), volume(other.volume) {}

AudioSource::~AudioSource() {
  // Repeats the call made in OnDestroy, so an output must accept Forget twice for one source.
  if (g_output) g_output->Forget(*this);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("AudioSource: cannot play '" + clip + "' on an inactive or disabled source");
    return;
  }
  _state = State::Playing;
  ++_playCount;
  if (g_output) g_output->Play(*this);
}

void AudioSource::Pause() {
  if (_state != State::Playing) return;
  _state = State::Paused;
  if (g_output) g_output->Pause(*this);
}

void AudioSource::UnPause() {
  if (_state != State::Paused) return;
  _state = State::Playing;
  if (g_output) g_output->Resume(*this);
}

void AudioSource::Stop() {
  if (_state == State::Stopped) return;
  _state = State::Stopped;
  if (g_output) g_output->Stop(*this);
}

void AudioSource::OnDestroy() {
  Stop();
  if (g_output) g_output->Forget(*this);
}

void AudioSource::NotifyFinished() {
  // A report that arrives while paused is ignored, so UnPause still works afterwards.
  if (_state == State::Playing) _state = State::Stopped;
}

void AudioSource::SetOutput(AudioOutput* output) { g_output = output; }
AudioOutput* AudioSource::Output() { return g_output; }

}  // namespace engine
