/*
 * Gates two fixed vibration pulses, a short weak one and a long strong one, behind a switch that
 * is read from the prefs once and then kept in memory.
 */
#include "src/modules/internal/Haptics.hpp"

#include "engine/core/Application.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/PlainService.hpp"

namespace Modules::Internal {

using Constants::CKey;
using engine::PlayerPrefs;

Haptics* Haptics::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Haptics(); });
}

Haptics::Haptics() : _isOn(PlayerPrefs::GetInt(CKey::Haptics, 1) == 1) {}

bool Haptics::IsHapticsTurnedOn() { return _isOn; }

// Written on every flip, so the next start finds the same choice.
void Haptics::TurnHaptics() {
  _isOn = !_isOn;
  PlayerPrefs::SetInt(CKey::Haptics, _isOn ? 1 : 0);
}

void Haptics::Tick() {
  if (_isOn) engine::Application::Vibrate(TickMilliseconds, TickStrength);
}

void Haptics::Buzz() {
  if (_isOn) engine::Application::Vibrate(BuzzMilliseconds, BuzzStrength);
}

}  // namespace Modules::Internal
