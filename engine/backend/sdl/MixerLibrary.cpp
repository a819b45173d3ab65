/*
 * Fills one table of SDL_mixer function pointers on the first Mixer call, going through the
 * header's function list: desktop Linux looks each one up by name in a library opened at run time,
 * other platforms take the linked functions' addresses.
 */
#include "engine/backend/sdl/MixerLibrary.hpp"

#include <SDL.h>

namespace engine {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

bool Load(MixerLibrary& mixer, std::string& error) {
  // Kept loaded for the process: the mixing thread runs its code until the exit.
  void* library = SDL_LoadObject(kLibrary);
  if (!library) {
    error = std::string("cannot load ") + kLibrary + ": " + SDL_GetError();
    return false;
  }
// For Init this looks up Mix_Init and stores it in mixer.Init; the first name not found makes Load
// return false, with the later pointers still null.
#define ZOBRIN_MIXER_LOAD(name)                                                                    \
  mixer.name = reinterpret_cast<decltype(mixer.name)>(SDL_LoadFunction(library, "Mix_" #name)); \
  if (!mixer.name) {                                                                              \
    error = std::string(kLibrary) + " has no Mix_" #name;                                         \
    return false;                                                                                 \
  }
  ZOBRIN_MIXER_FUNCTIONS(ZOBRIN_MIXER_LOAD)
#undef ZOBRIN_MIXER_LOAD
  return true;
}
#else
bool Load(MixerLibrary& mixer, std::string&) {
#define ZOBRIN_MIXER_LINK(name) mixer.name = &::Mix_##name;
  ZOBRIN_MIXER_FUNCTIONS(ZOBRIN_MIXER_LINK)
#undef ZOBRIN_MIXER_LINK
  return true;
}
#endif

}  // namespace

const MixerLibrary* Mixer(std::string& error) {
  // Declared before loaded, whose initialiser runs once and writes it; after a failure, later
  // calls copy out the same reason without another try.
  static std::string failure;
  static const MixerLibrary* loaded = [] {
    static MixerLibrary mixer;
    return Load(mixer, failure) ? &mixer : nullptr;
  }();
  if (!loaded) error = failure;
  return loaded;
}

}  // namespace engine
