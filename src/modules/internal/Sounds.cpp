/*
 * Plays the theme and the effects through the scene's audio sources, each behind its own stored
 * switch. Awake registers the component and loads the switches, which Start needs before it
 * decides whether to play the theme. Later calls check the switch in memory, and toggling writes
 * it back to PlayerPrefs.
 */
#include "src/modules/internal/Sounds.hpp"

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/SceneService.hpp"

namespace Modules::Internal {

using Constants::CKey;
using engine::PlayerPrefs;

Sounds* Sounds::Instance() { return _instance.Get(); }

void Sounds::Awake() {
  RegisterSceneService(_instance, this);
  // A missing key reads as 1, so sounds and music are on until the player turns them off.
  _isSoundsTurnedOn = PlayerPrefs::GetInt(CKey::Sounds, 1) == 1;
  _isMusicTurnedOn = PlayerPrefs::GetInt(CKey::Music, 1) == 1;
}

void Sounds::Start() {
  // Only the registered component plays; the theme is started once and runs on (a looping
  // source) until TurnMusic stops it.
  if (_instance.Get() != this) return;
  if (_isMusicTurnedOn && mainTheme) mainTheme->Play();
}

bool Sounds::IsSoundsTurnedOn() { return _isSoundsTurnedOn; }
bool Sounds::IsMusicTurnedOn() { return _isMusicTurnedOn; }

void Sounds::PauseMainTheme() {
  if (_isMusicTurnedOn && mainTheme) mainTheme->Pause();
}

void Sounds::UnPauseMainTheme() {
  // With music off the theme has been stopped or never started, so resuming must leave it alone.
  if (_isMusicTurnedOn && mainTheme) mainTheme->UnPause();
}

void Sounds::PlayMenuSound() { PlayEffect(menuClick); }
void Sounds::PlayCharacterMoveSound() { PlayEffect(characterMoveSound); }
void Sounds::PlayGameOverSound() { PlayEffect(gameOverSound); }

void Sounds::TurnSounds() {
  _isSoundsTurnedOn = !_isSoundsTurnedOn;
  PlayerPrefs::SetInt(CKey::Sounds, _isSoundsTurnedOn ? 1 : 0);
}

void Sounds::TurnMusic() {
  _isMusicTurnedOn = !_isMusicTurnedOn;
  PlayerPrefs::SetInt(CKey::Music, _isMusicTurnedOn ? 1 : 0);
  if (!mainTheme) return;
  if (_isMusicTurnedOn) {
    mainTheme->Play();
  } else {
    mainTheme->Stop();
  }
}

void Sounds::PlayEffect(engine::AudioSource* source) const {
  // A source left unset in the scene is skipped silently.
  if (_isSoundsTurnedOn && source) source->Play();
}

}  // namespace Modules::Internal
