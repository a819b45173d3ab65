#pragma once
#include <SDL.h>

namespace engine {

// What a vibration request becomes on SDL: the device's vibrator where SDL's haptic support
// has one (Android, with the VIBRATE permission), else the rumble of a game controller when one
// is plugged in, else nothing. The devices are opened at the first request, so a player who
// never feels anything pays nothing at start-up; in the browser the page's navigator.vibrate
// does it instead (SdlHapticsWeb.cpp; the devices' side is SdlHapticsNative.cpp). Disabled (an
// offscreen run), it touches no device.
class SdlHaptics {
 public:
  explicit SdlHaptics(bool enabled) : _enabled(enabled) {}
  ~SdlHaptics();
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(int milliseconds, float strength);
  // Controllers plugged in or pulled out.
  void HandleEvent(const SDL_Event& event);

 private:
  void Open();
  void OpenController(int joystickIndex);

  bool _enabled;
  bool _opened = false;
  SDL_Haptic* _haptic = nullptr;
  SDL_GameController* _controller = nullptr;
};

}  // namespace engine
