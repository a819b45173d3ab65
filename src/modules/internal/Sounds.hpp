#pragma once
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "src/modules/ISounds.hpp"

namespace Modules::Internal {

// The music and the three effects, and the two stored switches that enable them. The first
// component survives scene loads, so the music runs on from scene to scene; later copies go.
class Sounds final : public engine::Component, public ISounds {
 public:
  // Set in the scene.
  engine::AudioSource* mainTheme = nullptr;
  engine::AudioSource* menuClick = nullptr;
  engine::AudioSource* characterMoveSound = nullptr;
  engine::AudioSource* gameOverSound = nullptr;

  // The registered component; nothing before it exists.
  static Sounds* Instance();

  bool IsSoundsTurnedOn() override;
  bool IsMusicTurnedOn() override;
  void PauseMainTheme() override;
  void UnPauseMainTheme() override;
  void PlayMenuSound() override;
  void PlayCharacterMoveSound() override;
  void PlayGameOverSound() override;
  void TurnSounds() override;
  void TurnMusic() override;

  void Awake() override;
  void Start() override;

 private:
  void PlayEffect(engine::AudioSource* source) const;

  bool _isSoundsTurnedOn = true;
  bool _isMusicTurnedOn = true;

  static inline engine::Ref<Sounds> _instance;
};

}  // namespace Modules::Internal
