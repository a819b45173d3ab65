/*
 * Plays audio sources through SDL_mixer, reached by way of a MixerLibrary. A source that sounds
 * has a Voice in _voices, and _channelOwners tells which source holds a channel; Play, Halt and
 * Finished keep the two in step. Looping clips in a streamed format share the one music channel,
 * other sounds take mixer channels. Sources played while a device is still expected wait in
 * _waiting until Open starts them. Update has to be called regularly, as it is what notices ended
 * sounds and changed volumes. PauseAll and ResumeAll enclose the time in the background.
 */
#include "engine/backend/sdl/SdlAudio.hpp"

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/backend/sdl/MixerLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;

std::string ClipPath(const std::string& clip) { return !clip.empty() && clip[0] == '/' ? clip : Assets::Path(clip); }

// Goes by the extension alone, in either case: Theme.OGG counts as streamed, a name without a dot
// does not.
bool IsStreamed(const std::string& clip) {
  auto dot = clip.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = clip.substr(dot);
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above 127
  // can be in a plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ogg" || ext == ".mp3" || ext == ".flac";
}

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's library prints its own errors straight to stderr (eight lines on a machine without a
// sound card) while SDL probes it; SDL reports the failure itself. SDL loads the library at run
// time, so it is reached the same way; no ALSA, nothing to quiet.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  // One attempt for the whole process, whether or not it succeeds.
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&IgnoreAlsaError);
  // Kept loaded: SDL uses the same library and the handler stays set in it.
}
#else
void QuietAlsa() {}
#endif

// SDL_mixer marks a paused channel with SDL_GetTicks() and reads a mark of 0 as "not paused", so a
// pause in SDL's first millisecond (or as the 32-bit count wraps) would be lost.
void PauseChannel(const MixerLibrary& mix, int channel) {
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  mix.Pause(channel);
}

// Clamped, then scaled to the mixer's range of 0 to 128: 0.3 gives 38.4, which becomes 38.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
  // Unregistered before anything is torn down, so sources stop reaching this object, and only if
  // it is still the current output, so another one set since then stays.
  if (AudioSource::Output() == this) AudioSource::SetOutput(nullptr);
  if (!_open) return;
  FreeClips();
  _mix->CloseAudio();
  _mix->Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::FreeClips() {
  // Everything is halted before any clip is freed. The voices and channel owners go too, as they
  // describe sounds that no longer exist.
  _mix->HaltChannel(-1);
  _mix->HaltMusic();
  // Each free takes the mixer's lock: the mixing thread never reads a freed clip.
  for (auto& [path, chunk] : _chunks) _mix->FreeChunk(chunk);
  for (auto& [path, music] : _music) _mix->FreeMusic(music);
  _chunks.clear();
  _music.clear();
  _voices.clear();
  _channelOwners.clear();
}

void SdlAudio::SilenceForExit() {
  if (AudioSource::Output() == this) AudioSource::SetOutput(nullptr);
  if (!_open) return;
  FreeClips();
  // Nothing left to mix: the thread mixes silence until the process ends.
  PauseChannel(*_mix, -1);
  // With _open false the destructor returns before closing the device, and Play starts nothing
  // more.
  _open = false;
}

bool SdlAudio::Open() {
  if (_open) return true;
  _expected = false;
  std::vector<AudioSource*> waiting;
  // Swapped out so that the loop below walks a list nobody else changes. As _expected is already
  // false, Play does not queue these sources a second time.
  waiting.swap(_waiting);
  std::string reason;
  _mix = Mixer(reason);
  if (_mix) {
    // Has to come before SDL starts the audio subsystem, which is when the probing happens.
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reason = SDL_GetError();
    } else {
      _mix->Init(MIX_INIT_OGG);
      if (_mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        reason = SDL_GetError();
        // Undoes the two steps that came before, so no half-started audio subsystem stays behind.
        _mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  // The reason doubles as the failure flag: the device steps above fill it in only when they fail.
  if (!_mix || !reason.empty()) {
    Log::Warning("Audio: no audio device (" + reason + "); the game runs silently");
    return false;
  }
  _mix->AllocateChannels(kInitialChannels);
  _open = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Debug(std::string("Audio: SDL_mixer on the ") + (driver ? driver : "?") + " driver");
  for (AudioSource* source : waiting) {
    if (!source->IsPlaying() && !source->IsPaused()) continue;
    // A short sound started before is over by now; a loop plays on from here.
    if (!source->loop) {
      source->NotifyFinished();
      continue;
    }
    Play(*source);
    // Play starts the sound running, so a source paused while it waited has to be paused again
    // here.
    if (source->IsPaused()) Pause(*source);
  }
  return true;
}

void SdlAudio::Wait(AudioSource& source, bool waits) {
  // Removed before it is added, so a source is listed once at most, at the end. With waits false
  // this is a plain removal.
  std::erase(_waiting, &source);
  if (waits) _waiting.push_back(&source);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& path) {
  if (auto it = _chunks.find(path); it != _chunks.end()) return it->second;
  // A path that failed once is not tried again, so a missing file costs one load and one log line,
  // not one for each Play. Chunk and Music share this set.
  if (_failed.count(path)) return nullptr;
  Mix_Chunk* chunk = _mix->LoadWAV(path.c_str());
  if (!chunk) {
    Log::Error("Audio: cannot load " + path + ": " + SDL_GetError());
    _failed.insert(path);
    return nullptr;
  }
  _chunks[path] = chunk;
  return chunk;
}

Mix_Music* SdlAudio::Music(const std::string& path) {
  if (auto it = _music.find(path); it != _music.end()) return it->second;
  if (_failed.count(path)) return nullptr;
  Mix_Music* music = _mix->LoadMUS(path.c_str());
  if (!music) {
    Log::Error("Audio: cannot load " + path + ": " + SDL_GetError());
    _failed.insert(path);
    return nullptr;
  }
  _music[path] = music;
  return music;
}

void SdlAudio::Finished(AudioSource* source) {
  auto it = _voices.find(source);
  if (it == _voices.end()) return;
  // The channel may have passed to another source by now, whose entry must stay.
  if (auto owner = _channelOwners.find(it->second.channel); owner != _channelOwners.end() && owner->second == source)
    _channelOwners.erase(owner);
  // Erased before the source is told, so if it plays again in response, Play finds no old voice to
  // halt.
  _voices.erase(it);
  source->NotifyFinished();
}

void SdlAudio::Halt(AudioSource& source, Voice& voice) {
  auto owner = _channelOwners.find(voice.channel);
  // Only the current owner may silence a channel; otherwise stopping a finished source could cut
  // off the sound that took its place.
  if (owner != _channelOwners.end() && owner->second == &source) {
    if (voice.channel == kMusic) _mix->HaltMusic();
    else _mix->HaltChannel(voice.channel);
    _channelOwners.erase(owner);
  }
  voice.channel = -1;
}

void SdlAudio::Play(AudioSource& source) {
  if (_expected) Wait(source, true);
  if (!_open || source.clip.empty()) return;
  // Playing a source again restarts it: the old sound is cut without a notification that it
  // finished.
  if (auto it = _voices.find(&source); it != _voices.end()) {
    Halt(source, it->second);
    _voices.erase(it);
  }
  std::string path = ClipPath(source.clip);
  Voice voice;
  voice.volume = MixVolume(source.volume);
  // Both conditions are needed: a short effect stored as .ogg but not looping goes to an ordinary
  // channel, where several can sound at once.
  if (source.loop && IsStreamed(source.clip)) {
    if (Mix_Music* music = Music(path)) {
      if (auto owner = _channelOwners.find(kMusic); owner != _channelOwners.end() && owner->second != &source)
        Finished(owner->second);  // the music channel is taken over
      _mix->VolumeMusic(voice.volume);
      if (_mix->PlayMusic(music, -1) != 0) {
        Log::Error("Audio: cannot play " + path + ": " + SDL_GetError());
        return;
      }
      // Music started in the background is held at once and marked, so that ResumeAll lets it be
      // heard.
      if (_background) _mix->PauseMusic();
      voice.channel = kMusic;
      voice.resumeOnReturn = _background;
      _channelOwners[kMusic] = &source;
      _voices[&source] = voice;
      return;
    }
  }
  Mix_Chunk* chunk = Chunk(path);
  if (!chunk) return;
  int channel = _mix->PlayChannel(-1, chunk, source.loop ? -1 : 0);
  // AllocateChannels(-1) only reports the count. When all channels are busy it doubles, 16 to 32
  // to 64, and the sound is tried once more; at 64 it is dropped with a warning.
  if (channel < 0 && _mix->AllocateChannels(-1) < kMaxChannels) {
    _mix->AllocateChannels(std::min(kMaxChannels, _mix->AllocateChannels(-1) * 2));
    channel = _mix->PlayChannel(-1, chunk, source.loop ? -1 : 0);
  }
  if (channel < 0) {
    Log::Warning("Audio: no free channel for " + path);
    return;
  }
  // A channel is only free once its sound ended: its previous owner has finished.
  if (auto owner = _channelOwners.find(channel); owner != _channelOwners.end() && owner->second != &source)
    Finished(owner->second);
  _mix->Volume(channel, voice.volume);
  if (_background) PauseChannel(*_mix, channel);
  voice.channel = channel;
  voice.resumeOnReturn = _background;
  _channelOwners[channel] = &source;
  _voices[&source] = voice;
}

void SdlAudio::Pause(AudioSource& source) {
  auto it = _voices.find(&source);
  if (it == _voices.end()) return;
  // A pause requested in the background outlasts it, because ResumeAll passes over unmarked
  // voices.
  it->second.resumeOnReturn = false;
  if (it->second.channel == kMusic) _mix->PauseMusic();
  else if (it->second.channel >= 0) PauseChannel(*_mix, it->second.channel);
}

void SdlAudio::Resume(AudioSource& source) {
  auto it = _voices.find(&source);
  if (it == _voices.end()) return;
  // In the background the request is only noted, and ResumeAll carries it out.
  if (_background) {
    it->second.resumeOnReturn = true;
    return;
  }
  if (it->second.channel == kMusic) _mix->ResumeMusic();
  else if (it->second.channel >= 0) _mix->Resume(it->second.channel);
}

void SdlAudio::Stop(AudioSource& source) {
  // Done before the look-up, since a waiting source has no voice yet. Forget relies on it too:
  // Open must not meet a pointer to a source that is gone.
  Wait(source, false);
  auto it = _voices.find(&source);
  if (it == _voices.end()) return;
  Halt(source, it->second);
  _voices.erase(it);
}

void SdlAudio::Forget(AudioSource& source) { Stop(source); }

void SdlAudio::Update() {
  if (!_open || _background) return;
  // Finished erases from _voices, which would invalidate the loop over it, so ended sources are
  // collected first and told afterwards.
  std::vector<AudioSource*> ended;
  for (auto& [source, voice] : _voices) {
    if (source->IsPaused()) continue;
    bool sounding = voice.channel == kMusic ? _mix->PlayingMusic() != 0 : _mix->Playing(voice.channel) != 0;
    if (!sounding) {
      ended.push_back(source);
      continue;
    }
    int volume = MixVolume(source->volume);
    // Compared after rounding, so a change from 0.5 to 0.502, both 64, makes no mixer call.
    if (volume != voice.volume) {
      voice.volume = volume;
      if (voice.channel == kMusic) _mix->VolumeMusic(volume);
      else _mix->Volume(voice.channel, volume);
    }
  }
  for (AudioSource* s : ended) Finished(s);
}

void SdlAudio::PauseAll() {
  if (_background) return;
  _background = true;
  if (!_open) return;
  for (auto& [source, voice] : _voices) {
    // Only sources playing at this moment are marked; one the game had paused itself stays paused
    // on return.
    voice.resumeOnReturn = source->IsPlaying();
    if (!voice.resumeOnReturn) continue;
    if (voice.channel == kMusic) _mix->PauseMusic();
    else PauseChannel(*_mix, voice.channel);
  }
}

void SdlAudio::ResumeAll() {
  if (!_background) return;
  _background = false;
  if (!_open) return;
  for (auto& [source, voice] : _voices) {
    if (!voice.resumeOnReturn) continue;
    voice.resumeOnReturn = false;
    if (voice.channel == kMusic) _mix->ResumeMusic();
    else _mix->Resume(voice.channel);
  }
}

int SdlAudio::ChannelOf(const AudioSource& source) const {
  // The keys are non-const pointers, so the cast serves the look-up alone; the source is not
  // changed. The result is -1 when the source has no voice.
  auto it = _voices.find(const_cast<AudioSource*>(&source));
  return it == _voices.end() ? -1 : it->second.channel;
}

}  // namespace engine
