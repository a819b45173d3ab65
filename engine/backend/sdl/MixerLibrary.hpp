#pragma once
#include <SDL_mixer.h>

#include <string>

namespace engine {

// The SDL_mixer functions the audio output calls.
#define ZOBRIN_MIXER_FUNCTIONS(X)                                                                                   \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadWAV) X(LoadMUS) X(FreeChunk) X(FreeMusic) \
  X(PlayChannel) X(PlayMusic) X(HaltChannel) X(HaltMusic) X(Pause) X(Resume) X(PauseMusic) X(ResumeMusic)         \
  X(Volume) X(VolumeMusic) X(Playing) X(PlayingMusic)

struct MixerLibrary {
// name is the member's declarator, which cannot be in parentheses.
#define ZOBRIN_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  ZOBRIN_MIXER_FUNCTIONS(ZOBRIN_MIXER_POINTER)
#undef ZOBRIN_MIXER_POINTER
};

// SDL_mixer, loaded on first use. On the Linux desktop the game is not linked with it: the
// library brings some twenty others (MIDI and tracker synthesisers, their GLib, JACK and
// readline), whose loading and start-up code would run before the first frame for sound that
// opens after it. Elsewhere (Android, the browser) it is linked as usual. nullptr, with the
// reason, when the library cannot be loaded; the answer is kept.
const MixerLibrary* Mixer(std::string& error);

}  // namespace engine
