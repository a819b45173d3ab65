/*
 * Plays a vibration on the haptic device first and on the controller if there is none or it fails.
 */
#include <algorithm>
#include <string>

#include "engine/backend/sdl/SdlHaptics.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void SdlHaptics::Play(int milliseconds, float strength) {
  if (!_enabled || milliseconds <= 0) return;
  if (!_opened) Open();
  strength = std::clamp(strength, 0.0f, 1.0f);
  const auto length = static_cast<Uint32>(milliseconds);
  if (_haptic) {
    if (SDL_HapticRumblePlay(_haptic, strength, length) == 0) return;
    Log::Warning(std::string("Vibration: ") + SDL_GetError());
  }
  if (_controller) {
    // The 0 to 1 strength fills the 16-bit range: 0.5 gives 32767, for both motors.
    const auto level = static_cast<Uint16>(strength * 0xffff);
    SDL_GameControllerRumble(_controller, level, level, length);
  }
}

}  // namespace engine
