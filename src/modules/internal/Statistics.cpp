#include "src/modules/internal/Statistics.hpp"

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/PlainService.hpp"

namespace Modules::Internal {

using Constants::CGame;
using Constants::CKey;
using Constants::Strings;
using engine::PlayerPrefs;

Statistics* Statistics::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Statistics(); });
}

Statistics::Statistics() {
  _bestScore = PlayerPrefs::GetInt(CKey::BestScore, 0);
  _totalScore = PlayerPrefs::GetInt(CKey::TotalScore, 0);
  _events = Module::GetEvents();
}

bool Statistics::IsNewBestScore() { return _isNewBestScore; }
int Statistics::GetCurrentScore() { return _currentScore; }
int Statistics::GetTotalScore() { return _totalScore; }
int Statistics::GetBestScore() { return _bestScore; }
int Statistics::GetGameOvers() { return _gameOvers; }
// Integer division: scores from 0 to LevelScore - 1 are level 1, and LevelScore itself starts
// level 2.
int Statistics::GetLevel() { return _currentScore / CGame::LevelScore + 1; }

int Statistics::IncrementAndGetScore() {
  ++_currentScore;
  // A daily game has a best of its own.
  if (_currentScore > _bestScore && !Module::GetDaily()->IsDailyGame()) _bestScore = _currentScore;
  return _currentScore;
}

void Statistics::ResetScore() { _currentScore = 0; }

void Statistics::SaveScore() {
  // Both values in one transaction: one flush, and never a best without its lifetime total.
  PlayerPrefs::Batch batch;
  IDaily* daily = Module::GetDaily();
  if (daily->IsDailyGame()) {
    // Daily points count towards the lifetime score; the normal best stays as it is.
    _totalScore += _currentScore;
    PlayerPrefs::SetInt(CKey::TotalScore, _totalScore);
    daily->SaveDailyScore(_currentScore);
    _isNewBestScore = daily->IsNewDailyBest();
    return;
  }
  // Compared with the store, not with memory: after a revive the same game is saved again.
  int storedBest = PlayerPrefs::GetInt(CKey::BestScore, 0);
  if (_bestScore > storedBest) PlayerPrefs::SetInt(CKey::BestScore, _bestScore);
  _isNewBestScore = _bestScore > storedBest;
  _totalScore += _currentScore;
  PlayerPrefs::SetInt(CKey::TotalScore, _totalScore);
  _events->ScoreReached(_currentScore);
}

void Statistics::IncrementGameOvers() { ++_gameOvers; }
void Statistics::ResetGameOvers() { _gameOvers = 0; }

std::string Statistics::GetEvaluation() {
  if (_isNewBestScore) return Strings::Get(Strings::NewBestScore);
  int band = _currentScore / CGame::LevelScore;
  // Bands 0 to 4 are added to Evaluation1, so those five texts must keep consecutive ids. From 5 *
  // LevelScore points on, the highest praise applies.
  if (band < 5) return Strings::Get(Strings::Evaluation1 + band);
  return Strings::Get(Strings::EvaluationHighest);
}

}  // namespace Modules::Internal
