#pragma once
#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.hpp"

namespace engine {

struct MixerLibrary;

// Audio sources through SDL_mixer. A looping source with a streamed clip (.ogg, .mp3, .flac)
// plays on the music channel (one at a time: a second one takes it over); everything else is
// a chunk on a mixing channel. With no audio device it stays silent after one warning and the
// sources keep their state.
class SdlAudio : public AudioOutput {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device; false (after one warning) when there is none. Loops played since
  // ExpectOpen start then, as they stand (playing, or paused where they were paused); a short
  // sound played since is over.
  bool Open();
  // The device opens later (once the first frame is on screen: opening it, and loading the
  // music a menu starts with, is no part of showing that frame); until then what is played is
  // remembered, not heard.
  void ExpectOpen() { _expected = true; }
  bool IsExpected() const { return _expected; }
  bool IsOpen() const { return _open; }
  // For a process that ends right after: everything stops and the clips are freed, but the
  // device stays open for the exit to take down. Closing it would wait for SDL's mixing thread
  // to wake from its sleep and then sleep out two more buffers "to drain" (about 35 ms here)
  // for sound nobody will hear. Afterwards this output is closed as far as the game can tell.
  void SilenceForExit();

  void Play(AudioSource& source) override;
  void Pause(AudioSource& source) override;
  void Resume(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void Forget(AudioSource& source) override;

  // Once a frame: clips that ended stop their sources; volume changes take effect.
  void Update();
  // The app went to the background and back: everything sounding pauses and later resumes.
  void PauseAll();
  void ResumeAll();

  // What a source sounds on (tests): a mixing channel, -2 for the music channel, -1 for none.
  int ChannelOf(const AudioSource& source) const;

 private:
  static constexpr int kMusic = -2;
  struct Voice {
    int channel = -1;  // or kMusic
    int volume = -1;
    bool resumeOnReturn = false;
  };
  Mix_Chunk* Chunk(const std::string& path);
  Mix_Music* Music(const std::string& path);
  void Halt(AudioSource& source, Voice& voice);
  void Finished(AudioSource* source);
  // Whether the source waits for the device to open.
  void Wait(AudioSource& source, bool waits);

  void FreeClips();

  const MixerLibrary* _mix = nullptr;  // loaded by Open
  bool _open = false;
  bool _expected = false;
  // Played before the device opened, in order.
  std::vector<AudioSource*> _waiting;
  bool _background = false;
  std::map<AudioSource*, Voice> _voices;
  std::map<int, AudioSource*> _channelOwners;
  std::map<std::string, Mix_Chunk*> _chunks;
  std::map<std::string, Mix_Music*> _music;
  std::set<std::string> _failed;
};

}  // namespace engine
