/*
 * Turn plays the click, flips the setting and only then asks for the tick and redraws the icon, so
 * both follow the new state.
 */
#include "src/menu/HapticsSwitch.hpp"

#include "src/modules/Module.hpp"

namespace Menu {

void HapticsSwitch::Awake() {
  _haptics = Modules::Module::GetHaptics();
  _sounds = Modules::Module::GetSounds();
}

void HapticsSwitch::Start() { SetIcon(); }

void HapticsSwitch::Turn() {
  _sounds->PlayMenuSound();
  _haptics->TurnHaptics();
  _haptics->Tick();
  SetIcon();
}

void HapticsSwitch::SetIcon() { icon->sprite = _haptics->IsHapticsTurnedOn() ? onSprite : offSprite; }

}  // namespace Menu
