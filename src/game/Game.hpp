#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Game {

class Character;
class Mainstay;
class BottomThreat;
class GameOver;
class PlayEffects;

// The rules of one game: turns touches into sides, moves the character and the stem, counts
// the score and the reach time, and hands over to the game-over flow when the game ends.
class Game : public engine::Component {
 public:
  // Set in the scene.
  engine::Image* background = nullptr;
  engine::Image* sun = nullptr;
  engine::GameObject* leftHand = nullptr;
  engine::GameObject* rightHand = nullptr;
  engine::GameObject* tapLeft = nullptr;
  engine::GameObject* tapRight = nullptr;
  engine::Text* scoreText = nullptr;
  // The pause: the HUD's button that asks for it and the panel shown while it lasts.
  engine::GameObject* pauseButton = nullptr;
  engine::GameObject* pausePanel = nullptr;
  // One line beside the hints that teaches the clock, in the first game ever only.
  engine::GameObject* firstGameHint = nullptr;
  // The looks of moves and of the end (score pop, thunk, chips, hit flash, shake).
  PlayEffects* effects = nullptr;

  static Game* Find();

  Game();

  // Prepares a game: a new one (score reset, full clock) or, revived, the same one continued.
  void Reset(bool revived);
  // One move to "LEFT" or "RIGHT".
  void OnTap(const std::string& side);
  // The one way a game pauses (the back key, the HUD's button, a lost focus): the clock and
  // the music stop and the pause panel shows. Only a game in progress pauses; the game-over
  // panels keep their own rules.
  void Pause();
  // Back to the game from the pause panel (its button, or the back key).
  void Resume();

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

  // Read-only views for tests and tools (the bot, benchmarks).
  float ReachTime() const { return _reachTime; }
  bool IsStarted() const { return _isStarted; }
  bool IsGameOver() const { return _isGameOver; }
  bool IsPaused() const { return _isPaused; }

 private:
  bool ShouldBeScared() const;
  void MakeGameOver();
  void ShowGameOver();
  void CheckTouches();
  void CheckKeys();
  void IncreaseReachTime();
  // The game ends on the obstacle of the character's row.
  void HitObstacle(const std::string& side);

  bool _inEditor = false;
  float _halfWidth = 0;
  bool _firstPlay = true;
  bool _isGameOver = false;
  bool _isStarted = false;
  bool _isPaused = false;
  float _reachTime = 0;
  Modules::IContent* _content = nullptr;
  Modules::ISounds* _sounds = nullptr;
  Modules::IStatistics* _statistics = nullptr;
  Character* _character = nullptr;
  Mainstay* _mainstay = nullptr;
  BottomThreat* _bottomThreat = nullptr;
  GameOver* _gameOver = nullptr;
};

}  // namespace Game
