#include "src/game/Game.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "kits/scores/PlayerName.hpp"
#include "src/constants/CAnim.hpp"
#include "src/constants/CContent.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/CTag.hpp"
#include "src/game/BottomThreat.hpp"
#include "src/game/Character.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/PlayEffects.hpp"
#include "src/game/ReplayFiles.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"

namespace Game {

using Constants::CGame;

Game* Game::Find() {
  engine::GameObject* object = engine::GameObject::FindWithTag(Constants::CTag::Game);
  return object ? object->GetComponent<Game>() : nullptr;
}

Game::Game() { RegisterMethod("ShowGameOver", &Game::ShowGameOver); }

void Game::Start() {
  _inEditor = engine::Application::IsEditor();
  _halfWidth = static_cast<float>(engine::Application::ScreenWidth()) * 0.5f;
  if (!_inEditor) {
    // Outside the editor taps come from the touch polling only.
    tapLeft->SetActive(false);
    tapRight->SetActive(false);
  }

  _content = Modules::Module::GetContent();
  _sounds = Modules::Module::GetSounds();
  _statistics = Modules::Module::GetStatistics();
  _gameStatistics = _statistics;
  _daily = Modules::Module::GetDaily();
  _haptics = Modules::Module::GetHaptics();
  _character = Character::Find();
  _mainstay = Mainstay::Find();
  _bottomThreat = BottomThreat::Find();
  _gameOver = GameOver::Find();
  // Made now, so that runs a past session could not send go out at once.
  _scores = &Modules::External::KitClients::Scores();

  const std::vector<engine::SpriteRef> sprites = _content->GetGameContent();
  background->sprite = sprites.at(0);
  sun->sprite = sprites.at(1);
  _bottomThreat->SetSprite(sprites.at(2));
  _mainstay->SetSprites(sprites.at(3), sprites.at(4), sprites.at(5));

  const int theme = _content->GetLastSelectedContentNumber();
  if (theme == Constants::CContent::Desert) {
    engine::Transform& t = sun->GetTransform();
    engine::Vector3 p = t.Position();
    t.SetPosition({-p.x, p.y, p.z});
  } else if (theme == Constants::CContent::Field) {
    _bottomThreat->BeTransparent();
  }

  Reset(false);
}

void Game::Reset(bool revived) {
  _sounds->UnPauseMainTheme();
  _isGameOver = false;
  _isStarted = false;
  if (revived) {
    _clock.Start(true);
    if (!_watching) {
      _recording.revives.push_back(static_cast<std::uint32_t>(_recording.frames.size()));
      _recordedFrame = -1;
    }
  } else {
    _statistics->ResetScore();
    _clock.Start(false);
    std::uint64_t seed = _watched.seed;
    if (!_watching) {
      _recording = Replay{};
      _recording.version = ZOBRIN_VERSION;
      if (_daily->IsDailyGame()) {
        _recording.mode = Replay::Mode::Daily;
        _recording.date = _daily->GetToday();
        _recording.seed = _daily->GetTodaySeed();
      } else {
        _recording.seed = engine::Random::NextSeed();
      }
      _recordedFrame = -1;
      seed = _recording.seed;
    }
    // Before the stem grows: a game's rows come from its seed.
    _mainstay->SeedRows(seed);
  }
  // The first reset after loading leaves the threat where the scene put it.
  if (!_firstPlay) _bottomThreat->Move(_clock.ReachTime() / CGame::InitialReachTime);
  _character->Respawn();
  _mainstay->Grow();
  leftHand->SetActive(true);
  rightHand->SetActive(true);
  // A player who has scored before (a store from an older version) needs no lesson; a replay
  // being watched gets none either.
  firstGameHint->SetActive(!_watching && engine::PlayerPrefs::GetInt(Constants::CKey::FirstGameHintShown, 0) != 1 &&
                           _statistics->GetTotalScore() == 0);
  _bottomThreat->Warn(false);
  effects->Clear();
  _isPaused = false;
  pausePanel->SetActive(false);
  // A replay being watched has its own controls; it does not pause.
  pauseButton->SetActive(!_watching);
  scoreText->text = std::to_string(_statistics->GetCurrentScore());
  scoreText->GetGameObject().SetActive(true);
  _firstPlay = false;
}

void Game::Update() {
  _scores->Poll([this](const kits::scores::ScoresResult& r) {
    if (r.accepted)
      engine::Log::Debug("Scores: " + r.date + ": " + std::to_string(r.score) + ", #" + std::to_string(r.rank) +
                         " of " + std::to_string(r.total));
    _gameOver->OnScoresResult(r);
  });
  _scores->PollBoards([this](const kits::scores::ScoresBoard& b) { _gameOver->OnScoresBoard(b); });
  if (_watching) {
    PlayRecordedFrames();
    return;
  }
  if (_isPaused) {
    // The pause panel takes the presses; the back key resumes.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Resume();
    return;
  }
  if (!_inEditor) {
    CheckTouches();
    CheckKeys();
  }
  if (!_isGameOver && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    Pause();
    return;
  }
  if (_isGameOver || !_isStarted) return;
  Clock();
}

void Game::Clock() {
  Record(Replay::Op::Clock);
  const bool ranOut = _clock.Step(FrameTime());
  _bottomThreat->Move(_clock.ReachTime() / CGame::InitialReachTime);
  // Before a time-out ends the game, so that it ends with the scared die.
  _character->BeScared(_clock.IsScared());
  _bottomThreat->Warn(_clock.IsScared());
  if (ranOut) {
    effects->OnDeath(nullptr);
    MakeGameOver(Replay::EndCause::TimeOut);
  }
}

void Game::Pause() {
  if (_isGameOver || _isPaused || _watching) return;
  _isPaused = true;
  _sounds->PauseMainTheme();
  pauseButton->SetActive(false);
  pausePanel->SetActive(true);
}

void Game::Resume() {
  if (!_isPaused) return;
  _isPaused = false;
  _sounds->PlayMenuSound();
  _sounds->UnPauseMainTheme();
  pausePanel->SetActive(false);
  pauseButton->SetActive(true);
}

void Game::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) Pause();
}

void Game::OnTap(const std::string& side) {
  if (_watching) return;
  Tap(side);
}

void Game::Tap(const std::string& side) {
  if (_isGameOver || _isPaused) return;
  if (!_watching && _daily->IsDailyGame() && _recording.frames.empty() && _recording.revives.empty())
    _daily->DailyGameStarted();
  Record(side == CGame::Left ? Replay::Op::Left : Replay::Op::Right);
  if (!_isStarted) {
    // The clock starts with the first tap.
    _isStarted = true;
    leftHand->SetActive(false);
    rightHand->SetActive(false);
    if (firstGameHint->ActiveSelf()) {
      // Read once: the first tap of the first game puts the line away for good.
      firstGameHint->SetActive(false);
      engine::PlayerPrefs::SetInt(Constants::CKey::FirstGameHintShown, 1);
    }
  }
  _sounds->PlayCharacterMoveSound();
  if (!_watching) _haptics->Tick();
  _character->Move(side, ShouldBeScared());
  // An obstacle on the character's own row: the stem stays and no point is scored.
  if (_mainstay->IsHitObstacle(side)) {
    HitObstacle(side);
    return;
  }
  _mainstay->MoveDown();
  // The row that came down onto the character.
  if (_mainstay->IsHitObstacle(side)) {
    HitObstacle(side);
    return;
  }
  scoreText->text = std::to_string(_statistics->IncrementAndGetScore());
  effects->OnMove(side, true);
  _clock.Increase(FrameTime(), _statistics->GetLevel());
}

void Game::HitObstacle(const std::string& side) {
  effects->OnMove(side, false);
  effects->OnDeath(_mainstay->Segments().at(static_cast<std::size_t>(CGame::UpperSegmentsCount)));
  MakeGameOver(Replay::EndCause::Obstacle);
}

bool Game::ShouldBeScared() const { return _clock.IsScared(); }

void Game::MakeGameOver(Replay::EndCause cause) {
  _sounds->PauseMainTheme();
  _sounds->PlayGameOverSound();
  _character->Die();
  _bottomThreat->Warn(false);
  pauseButton->SetActive(false);
  _statistics->SaveScore();
  _statistics->IncrementGameOvers();
  _isGameOver = true;
  if (_watching) {
    _watchCause = cause;
  } else {
    _haptics->Buzz();
    // Every game over ends the replay so far; a revive goes on with the same one.
    _recording.score = _statistics->GetCurrentScore();
    _recording.endCause = cause;
    _lastReplay = _recording;
    const auto bytes =
        ReplayFiles::Keep(_recording, _recording.mode == Replay::Mode::Normal && _statistics->IsNewBestScore());
    // The service re-plays the run and ranks its own score, not ours.
    if (_recording.mode == Replay::Mode::Daily && _scores->Enabled()) {
      // A stored name the service would refuse (an edited store) would lose the run: none goes.
      const auto name = kits::scores::PlayerName::Clean(engine::PlayerPrefs::GetString(Constants::CKey::PlayerName));
      _scores->Submit(_recording.date, *bytes, name.value_or(std::string()));
      _gameOver->OnDailySubmitted();
    }
  }
  // The die animation plays out before the game-over flow takes over.
  Invoke("ShowGameOver", Constants::CAnim::DieTime);
}

void Game::ShowGameOver() {
  scoreText->GetGameObject().SetActive(false);
  if (!_watching) {
    _gameOver->OnGameOver();
    return;
  }
  // A watched game goes on where the recorded one was revived.
  if (_watchRevive < _watched.revives.size() && _watched.revives[_watchRevive] == _watchFrame) {
    ++_watchRevive;
    Reset(true);
    return;
  }
  EndWatching(_watchFrame == _watched.frames.size() && _watchRevive == _watched.revives.size() &&
              _watchStatistics.GetCurrentScore() == _watched.score && _watchCause == _watched.endCause);
}

float Game::FrameTime() const { return _watching ? _watchDt : engine::Time::DeltaTime(); }

void Game::Record(Replay::Op op) {
  if (_watching) return;
  const long long frame = engine::Time::FrameCount();
  if (_recordedFrame == frame && _recording.frames.back().Add(op)) return;
  Replay::Frame entry;
  entry.dt = engine::Time::DeltaTime();
  entry.Add(op);
  _recording.frames.push_back(entry);
  _recordedFrame = frame;
}

void Game::Watch(Replay replay, float speed, std::function<void()> onEnd) {
  CancelInvoke();
  _watched = std::move(replay);
  _watchFrame = 0;
  _watchRevive = 0;
  _watchSpeed = speed;
  _watchBudget = 0;
  _watchMatched = false;
  _watchEnd = std::move(onEnd);
  _watching = true;
  _statistics = &_watchStatistics;
  Reset(false);
}

void Game::StopWatching() {
  if (_watching) EndWatching(false);
}

void Game::PlayRecordedFrames() {
  // After a game over the die animation plays out first (ShowGameOver).
  if (_isGameOver) return;
  // The clock stands before the first tap, and so does the replay's pace.
  if (!_isStarted) _watchBudget = 0;
  _watchBudget += static_cast<double>(engine::Time::DeltaTime()) * _watchSpeed;
  while (_watching && !_isGameOver) {
    if (_watchFrame >= _watched.frames.size() ||
        (_watchRevive < _watched.revives.size() && _watched.revives[_watchRevive] == _watchFrame)) {
      // Frames ran out, or a revive is due, while the game is still on: not this game.
      EndWatching(false);
      return;
    }
    const Replay::Frame& frame = _watched.frames[_watchFrame];
    if (_isStarted && _watchSpeed > 0 && _watchBudget < frame.dt) return;
    if (_isStarted) _watchBudget -= frame.dt;
    _watchDt = frame.dt;
    ++_watchFrame;
    for (int i = 0; i < frame.count && _watching; ++i) {
      const Replay::Op op = frame.At(i);
      // Steps the recorded game could not have taken mean the replay is not of this game.
      if (_isGameOver || (op == Replay::Op::Clock && !_isStarted)) {
        EndWatching(false);
        return;
      }
      if (op == Replay::Op::Clock) {
        Clock();
      } else {
        Tap(op == Replay::Op::Left ? CGame::Left : CGame::Right);
      }
    }
  }
}

void Game::EndWatching(bool matched) {
  CancelInvoke();
  _watching = false;
  _watchMatched = matched;
  _statistics = _gameStatistics;
  // The player's game stays over until the game-over flow starts the next one; a replay cut
  // short leaves no score of its own on screen.
  _isGameOver = true;
  scoreText->GetGameObject().SetActive(false);
  std::function<void()> onEnd = std::move(_watchEnd);
  _watchEnd = nullptr;
  if (onEnd) onEnd();
}

int Game::WatchStatistics::GetLevel() { return _score / CGame::LevelScore + 1; }

void Game::CheckTouches() {
  // Two or more fingers make no tap.
  if (engine::Input::TouchCount() != 1) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  // A held finger taps once, in the frame it went down.
  if (touch.phase != engine::TouchPhase::Began) return;
  OnTap(touch.position.x < _halfWidth ? CGame::Left : CGame::Right);
}

void Game::CheckKeys() {
  // For desktop players without a touchscreen.
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) OnTap(CGame::Left);
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) OnTap(CGame::Right);
}

}  // namespace Game
