/*
 * Takes its services in Awake, fills both texts in Start and fills them again when the daily
 * caption differs from the one last written. Play sets the daily mark before it asks for the game
 * scene.
 */
#include "src/menu/DailyEntry.hpp"

#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::Strings;

void DailyEntry::Awake() {
  _daily = Modules::Module::GetDaily();
  _sceneLoader = Modules::Module::GetSceneLoader();
}

void DailyEntry::Start() { SetTexts(); }

void DailyEntry::Update() {
  // A language switch in the settings panel shows here at the next frame.
  if (Strings::Get(Strings::Daily) != _title) SetTexts();
}

void DailyEntry::Play() {
  _daily->SetDailyGame(true);
  _sceneLoader->LoadGame();
}

void DailyEntry::SetTexts() {
  // Kept for Update to compare with, so the texts are rebuilt on a change, not each frame.
  _title = Strings::Get(Strings::Daily);
  titleText->text = _title;
  infoText->text = Strings::Fill(Strings::Get(Strings::DailyBestAndStreak),
                                 {std::to_string(_daily->GetDailyBest()), std::to_string(_daily->GetStreak())});
}

}  // namespace Menu
