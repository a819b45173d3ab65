/*
 * Plays the game's sounds and switches effects and music. The switches take no target state, so
 * callers read the new state back afterwards.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class ISounds {
 public:
  virtual ~ISounds() = default;
  virtual bool IsSoundsTurnedOn() = 0;
  virtual bool IsMusicTurnedOn() = 0;
  virtual void PauseMainTheme() = 0;
  virtual void UnPauseMainTheme() = 0;
  virtual void PlayMenuSound() = 0;
  virtual void PlayCharacterMoveSound() = 0;
  virtual void PlayGameOverSound() = 0;
  virtual void TurnSounds() = 0;
  virtual void TurnMusic() = 0;
};

}  // namespace Modules
