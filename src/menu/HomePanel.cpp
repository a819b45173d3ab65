#include "src/menu/HomePanel.hpp"

#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "src/constants/CFeedback.hpp"
#include "src/constants/CProposal.hpp"
#include "src/constants/Strings.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "src/menu/SettingsPanel.hpp"
#include "src/menu/StorePanel.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::Strings;

// The services as soon as the panel exists: its buttons work even when pressed before its first
// frame (a script can). The registry and the sound service are built before the menu canvas.
void HomePanel::Awake() {
  _sharer = Modules::Module::GetSharer();
  _sounds = Modules::Module::GetSounds();
  _proposal = Modules::Module::GetProposal();
  _sceneLoader = Modules::Module::GetSceneLoader();
  _statistics = Modules::Module::GetStatistics();
}

void HomePanel::Start() {
  SetTexts();
  // The rate-game proposal is the feedback panel's rating view, opened without a click.
  if (_proposal->ShouldShowProposal(Constants::CProposal::RateGame)) feedbackPanel->Show(Constants::CFeedback::Rate);
}

void HomePanel::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (storePanel->GetGameObject().ActiveSelf()) {
    _sounds->PlayMenuSound();
    storePanel->Hide();
    return;
  }
  // The settings panel closes itself (or its credits) on the key; when it ran first this frame
  // it may already be closed, and the press is still its own.
  if (settingsPanel->GetGameObject().ActiveSelf() || settingsPanel->TookBackKeyThisFrame()) return;
  if (feedbackPanel->GetGameObject().ActiveSelf()) return;
  _sounds->PauseMainTheme();
  engine::Application::Quit();
}

void HomePanel::Play() {
  // A normal game, also after daily ones.
  Modules::Module::GetDaily()->SetDailyGame(false);
  _sceneLoader->LoadGame();
}

void HomePanel::RateGame() {
  _sounds->PlayMenuSound();
  feedbackPanel->Show(Constants::CFeedback::Rate);
}

void HomePanel::ShareGame() { _sharer->ShareGame(); }

void HomePanel::GoToStore() {
  _sounds->PlayMenuSound();
  storePanel->Show();
}

void HomePanel::GoToSettings() {
  _sounds->PlayMenuSound();
  settingsPanel->Show();
}

void HomePanel::OnLanguageChange() { SetTexts(); }

void HomePanel::SetTexts() {
  playText->text = Strings::Get(Strings::Play);
  if (bestScoreText)
    bestScoreText->text = Strings::Get(Strings::Best) + ": " + std::to_string(_statistics->GetBestScore());
}

}  // namespace Menu
