/*
 * Lets the player browse themes by number and start a game in an unlocked one. Each arrow moves
 * _currentContentNumber and calls OnNextContent, which works out the unlock state and then
 * refreshes cover, texts, progress bar and confirm button from it. Browsing changes only this
 * panel; the choice is saved in Confirm.
 */
#include "src/menu/StorePanel.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::Strings;

namespace {

// Replaces the first {0} only: "Total {0}" with 120 gives "Total 120". A text without it comes
// back unchanged.
std::string WithNumber(std::string text, int value) {
  static const std::string placeholder = "{0}";
  if (std::size_t at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), std::to_string(value));
  return text;
}

}  // namespace

void StorePanel::Show() {
  GetGameObject().SetActive(true);
  EnsureStarted();
}

void StorePanel::Hide() { GetGameObject().SetActive(false); }

void StorePanel::Start() { EnsureStarted(); }

void StorePanel::EnsureStarted() {
  if (_isStarted) return;
  _isStarted = true;
  _sounds = Modules::Module::GetSounds();
  _content = Modules::Module::GetContent();
  _statistics = Modules::Module::GetStatistics();
  _sceneLoader = Modules::Module::GetSceneLoader();
  // Read once and kept for this panel's life; every unlock check compares against this value.
  _totalScore = _statistics->GetTotalScore();
  _currentContentNumber = _content->GetLastSelectedContentNumber();
  OnNextContent();
}

void StorePanel::ToLeftItem() {
  _sounds->PlayMenuSound();
  // Enabled before OnNextContent, which may disable it again: a lone theme is both first and last.
  right->SetEnabled(true);
  if (!_content->IsContentFirst(_currentContentNumber)) --_currentContentNumber;
  OnNextContent();
}

void StorePanel::ToRightItem() {
  _sounds->PlayMenuSound();
  left->SetEnabled(true);
  if (!_content->IsContentLast(_currentContentNumber)) ++_currentContentNumber;
  OnNextContent();
}

// Relies on OnNextContent having enabled the ok button only for an unlocked theme.
void StorePanel::Confirm() {
  _sounds->PlayMenuSound();
  _content->SaveSelectedContentNumber(_currentContentNumber);
  _sceneLoader->LoadGame();
}

void StorePanel::Back() {
  _sounds->PlayMenuSound();
  Hide();
}

void StorePanel::OnLanguageChange() { SetTexts(); }

void StorePanel::OnNextContent() {
  const int n = _currentContentNumber;
  currentContentImage->sprite = _content->GetContentCoverSprite(n);
  // Only ever disables: an arrow comes back when the opposite arrow is used.
  if (_content->IsContentFirst(n)) left->SetEnabled(false);
  if (_content->IsContentLast(n)) right->SetEnabled(false);
  _scoreToUnlock = _content->GetScoreToUnlock(n);
  _currentContentUnlocked = _totalScore >= _scoreToUnlock;
  // Comes after the unlock values are set, because SetTexts and ShowProgress read them.
  SetTexts();
  ShowProgress();
  ok->SetEnabled(_currentContentUnlocked);
  if (ok->targetImage) ok->targetImage->sprite = _currentContentUnlocked ? unlockedSprite : lockedSprite;
}

// A theme with no unlock score counts as full, which also avoids dividing by zero, and a surplus
// is capped at 1. For example, 50 of 200 gives 0.25, so a 300 wide track gets a fill of 75.
void StorePanel::ShowProgress() {
  const float fraction =
      _scoreToUnlock <= 0 ? 1.0f : std::min(1.0f, static_cast<float>(_totalScore) / static_cast<float>(_scoreToUnlock));
  const float width = unlockProgressWidth * fraction;
  unlockProgress->size.x = width;
  unlockProgress->GetGameObject().SetActive(width > 0);
  // Grows from the track's left end.
  engine::Transform& t = unlockProgress->GetTransform();
  const engine::Vector3 p = t.LocalPosition();
  // The fill is placed by its centre: 75 in a 300 track gives x = -112.5, so its left edge is at
  // -150, the track's own.
  t.SetLocalPosition({(width - unlockProgressWidth) * 0.5f, p.y, p.z});
  // Compares with the saved choice, so the mark goes off while other themes are browsed.
  inUseMark->SetActive(_currentContentNumber == _content->GetLastSelectedContentNumber());
}

// Also runs on a language switch before the first showing; the numbers are still zero then, and
// EnsureStarted writes the texts again.
void StorePanel::SetTexts() {
  titleText->text = Strings::Get(Strings::StoreTitle);
  inUseText->text = Strings::Get(Strings::InUse);
  totalScoreText->text = WithNumber(Strings::Get(Strings::TotalScore), _totalScore);
  scoreToUnlockText->text = _currentContentUnlocked ? Strings::Get(Strings::Unlocked)
                                                    : WithNumber(Strings::Get(Strings::ScoreToUnlock), _scoreToUnlock);
}

}  // namespace Menu
