/*
 * Finds something that can vibrate, holds it open, and gives it back at the end. Open runs once
 * and fills _haptic, _controller, both or neither; HandleEvent then keeps _controller in step with
 * plugging and unplugging, and the destructor closes what is held.
 */
#include "engine/backend/sdl/SdlHaptics.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace engine {

SdlHaptics::~SdlHaptics() {
  // Devices are closed before the subsystems they belong to are shut down.
  if (_haptic) SDL_HapticClose(_haptic);
  if (_controller) SDL_GameControllerClose(_controller);
  if (_opened) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Open() {
  // Set before the attempt, so a failed start is not tried again at every request.
  _opened = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Debug(std::string("Vibration: no haptic support: ") + SDL_GetError());
    return;
  }
  // The first device that rumbles: the phone's vibrator on Android, a force-feedback controller
  // on the desktop. Controllers whose rumble SDL drives itself come next.
  for (int i = 0; i < SDL_NumHaptics() && !_haptic; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      _haptic = haptic;
    } else {
      SDL_HapticClose(haptic);
    }
  }
  // Looked for even when a haptic device was found, because Play falls back to the controller if
  // that device fails.
  for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) OpenController(i);
  Log::Debug(std::string("Vibration: ") + (_haptic ? "the device's vibrator" : _controller ? "a controller's rumble" : "none"));
}

void SdlHaptics::OpenController(int joystickIndex) {
  if (!SDL_IsGameController(joystickIndex)) return;
  _controller = SDL_GameControllerOpen(joystickIndex);
}

void SdlHaptics::HandleEvent(const SDL_Event& event) {
  if (!_opened) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED && !_controller) OpenController(event.cdevice.which);
  // SDL gives a device index when a controller is added but an instance id when one is removed,
  // hence the lookup here.
  if (event.type == SDL_CONTROLLERDEVICEREMOVED && _controller &&
      SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == event.cdevice.which) {
    SDL_GameControllerClose(_controller);
    _controller = nullptr;
  }
}

}  // namespace engine
