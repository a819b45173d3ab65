#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/game/ReachClock.hpp"
#include "src/game/Replay.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/IDaily.hpp"
#include "kits/scores/ScoresClient.hpp"
#include "src/modules/IHaptics.hpp"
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
  // One move to "LEFT" or "RIGHT". While a replay plays, the player's taps are ignored.
  void OnTap(const std::string& side);
  // The one way a game pauses (the back key, the HUD's button, a lost focus): the clock and
  // the music stop and the pause panel shows. Only a game in progress pauses; the game-over
  // panels keep their own rules.
  void Pause();
  // Back to the game from the pause panel (its button, or the back key).
  void Resume();

  // Plays `replay` back in place of a game, at `speed` times its pace, through the same rules;
  // nothing is saved or counted. `onEnd` runs when it is over (played out, or stopped).
  void Watch(Replay replay, float speed, std::function<void()> onEnd);
  void SetWatchSpeed(float speed) { _watchSpeed = speed; }
  float WatchSpeed() const { return _watchSpeed; }
  // Ends the replay at once.
  void StopWatching();
  bool IsWatching() const { return _watching; }
  // Whether the last replay watched played out to its recorded score and end.
  bool WatchMatched() const { return _watchMatched; }
  int WatchedScore() const { return _watchStatistics.Score(); }
  // The game played last, up to its last game over (nothing before the first one).
  const std::optional<Replay>& LastReplay() const { return _lastReplay; }

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

  // Read-only views for tests and tools (the bot, benchmarks).
  float ReachTime() const { return _clock.ReachTime(); }
  bool IsStarted() const { return _isStarted; }
  bool IsGameOver() const { return _isGameOver; }
  bool IsPaused() const { return _isPaused; }

 private:
  // Counts a watched game's score in memory only.
  class WatchStatistics final : public Modules::IStatistics {
   public:
    bool IsNewBestScore() override { return false; }
    int GetCurrentScore() override { return _score; }
    int Score() const { return _score; }
    int GetTotalScore() override { return 0; }
    int GetBestScore() override { return _score; }
    int GetGameOvers() override { return 0; }
    int GetLevel() override;
    int IncrementAndGetScore() override { return ++_score; }
    void ResetScore() override { _score = 0; }
    void SaveScore() override {}
    void IncrementGameOvers() override {}
    void ResetGameOvers() override {}
    std::string GetEvaluation() override { return ""; }

   private:
    int _score = 0;
  };

  // The rules' frame time: the engine's, or the recorded one while a replay plays.
  float FrameTime() const;
  void Tap(const std::string& side);
  void Clock();
  void Record(Replay::Op op);
  void PlayRecordedFrames();
  void EndWatching(bool matched);
  bool ShouldBeScared() const;
  void MakeGameOver(Replay::EndCause cause);
  void ShowGameOver();
  void CheckTouches();
  void CheckKeys();
  // The game ends on the obstacle of the character's row.
  void HitObstacle(const std::string& side);

  bool _inEditor = false;
  float _halfWidth = 0;
  bool _firstPlay = true;
  bool _isGameOver = false;
  bool _isStarted = false;
  bool _isPaused = false;
  ReachClock _clock;
  Modules::IContent* _content = nullptr;
  Modules::ISounds* _sounds = nullptr;
  Modules::IStatistics* _statistics = nullptr;
  Character* _character = nullptr;
  Mainstay* _mainstay = nullptr;
  BottomThreat* _bottomThreat = nullptr;
  GameOver* _gameOver = nullptr;
  Modules::IDaily* _daily = nullptr;
  Modules::IHaptics* _haptics = nullptr;
  kits::scores::IScoresClient* _scores = nullptr;
  Modules::IStatistics* _gameStatistics = nullptr;

  // Recording: the game in progress, and the engine frame its last entry belongs to.
  Replay _recording;
  long long _recordedFrame = -1;
  std::optional<Replay> _lastReplay;

  // Playback.
  bool _watching = false;
  bool _watchMatched = false;
  Replay _watched;
  std::size_t _watchFrame = 0;
  std::size_t _watchRevive = 0;
  Replay::EndCause _watchCause = Replay::EndCause::Obstacle;
  float _watchSpeed = 1.0f;
  double _watchBudget = 0;
  float _watchDt = 0;
  std::function<void()> _watchEnd;
  WatchStatistics _watchStatistics;
};

}  // namespace Game
