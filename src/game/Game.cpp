#include "src/game/Game.hpp"

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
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
#include "src/modules/Module.hpp"

namespace Game {

using Constants::CGame;

namespace {

// Below this much reach time the character is scared and the time bonus grows with the frame time.
constexpr float ScaredReachTime = CGame::ScareThreshold * CGame::InitialReachTime;
static_assert(ScaredReachTime == 1.75f);

}  // namespace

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
  _character = Character::Find();
  _mainstay = Mainstay::Find();
  _bottomThreat = BottomThreat::Find();
  _gameOver = GameOver::Find();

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
    _reachTime = CGame::ReviveReachTime;
  } else {
    _statistics->ResetScore();
    _reachTime = CGame::InitialReachTime;
  }
  // The first reset after loading leaves the threat where the scene put it.
  if (!_firstPlay) _bottomThreat->Move(_reachTime / CGame::InitialReachTime);
  _character->Respawn();
  _mainstay->Grow();
  leftHand->SetActive(true);
  rightHand->SetActive(true);
  // A player who has scored before (a store from an older version) needs no lesson.
  firstGameHint->SetActive(engine::PlayerPrefs::GetInt(Constants::CKey::FirstGameHintShown, 0) != 1 &&
                           _statistics->GetTotalScore() == 0);
  _bottomThreat->Warn(false);
  effects->Clear();
  _isPaused = false;
  pausePanel->SetActive(false);
  pauseButton->SetActive(true);
  scoreText->text = std::to_string(_statistics->GetCurrentScore());
  scoreText->GetGameObject().SetActive(true);
  _firstPlay = false;
}

void Game::Update() {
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

  _reachTime -= engine::Time::DeltaTime();
  _bottomThreat->Move(_reachTime / CGame::InitialReachTime);
  // Before a time-out ends the game, so that it ends with the scared die.
  _character->BeScared(_reachTime < ScaredReachTime);
  _bottomThreat->Warn(_reachTime < ScaredReachTime);
  if (_reachTime <= 0) {
    effects->OnDeath(nullptr);
    MakeGameOver();
  }
}

void Game::Pause() {
  if (_isGameOver || _isPaused) return;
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
  if (_isGameOver || _isPaused) return;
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
  IncreaseReachTime();
}

void Game::HitObstacle(const std::string& side) {
  effects->OnMove(side, false);
  effects->OnDeath(_mainstay->Segments().at(static_cast<std::size_t>(CGame::UpperSegmentsCount)));
  MakeGameOver();
}

bool Game::ShouldBeScared() const { return _reachTime < ScaredReachTime; }

void Game::MakeGameOver() {
  _sounds->PauseMainTheme();
  _sounds->PlayGameOverSound();
  _character->Die();
  _bottomThreat->Warn(false);
  pauseButton->SetActive(false);
  _statistics->SaveScore();
  _statistics->IncrementGameOvers();
  _isGameOver = true;
  // The die animation plays out before the game-over flow takes over.
  Invoke("ShowGameOver", Constants::CAnim::DieTime);
}

void Game::ShowGameOver() {
  scoreText->GetGameObject().SetActive(false);
  _gameOver->OnGameOver();
}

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

void Game::IncreaseReachTime() {
  if (_reachTime >= CGame::InitialReachTime) return;
  const int level = std::min(_statistics->GetLevel(), CGame::MaxIncreaseLevel);
  const float l = static_cast<float>(level);
  float factor = CGame::LevelFactor;
  if (level == 1) factor = CGame::MinLevelFactor;
  if (level == CGame::MaxIncreaseLevel) factor = CGame::MaxLevelFactor;
  if (_reachTime < ScaredReachTime) {
    _reachTime += (engine::Time::DeltaTime() * 60.0f) / (factor * l);
  } else {
    _reachTime += CGame::MaxIncreaseValue - CGame::IncreaseDelta * l;
  }
}

}  // namespace Game
