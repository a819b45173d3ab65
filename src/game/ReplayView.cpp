/*
 * Shows the replay bar while a game is being watched and changes its pace. The speed is kept in
 * `Game`, where 0 means skipping, and the label is read back from there.
 */
#include "src/game/ReplayView.hpp"

#include "engine/core/Input.hpp"
#include "src/constants/Strings.hpp"
#include "src/game/Game.hpp"

namespace Game {

using Constants::Strings;

void ReplayView::Start() {
  _game = Game::Find();
  titleText->text = Strings::Get(Strings::ReplayTitle);
  bar->SetActive(false);
}

void ReplayView::Update() {
  const bool watching = _game && _game->IsWatching();
  if (bar->ActiveSelf() != watching) {
    bar->SetActive(watching);
    SetSpeedText();
  }
  if (watching && engine::Input::GetKeyDown(engine::KeyCode::Escape)) Skip();
}

void ReplayView::ToggleSpeed() {
  // Once a skip has set the speed to 0 the toggle does nothing, so it cannot undo the skip.
  if (!_game || !_game->IsWatching() || _game->WatchSpeed() <= 0) return;
  _game->SetWatchSpeed(_game->WatchSpeed() == 1.0f ? 2.0f : 1.0f);
  SetSpeedText();
}

void ReplayView::Skip() {
  if (_game && _game->IsWatching()) _game->SetWatchSpeed(0);
  SetSpeedText();
}

void ReplayView::SetSpeedText() {
  if (!_game) return;
  const float speed = _game->WatchSpeed();
  speedText->text = speed <= 0 ? "\u00bb" : speed == 2.0f ? "2\u00d7" : "1\u00d7";
}

}  // namespace Game
