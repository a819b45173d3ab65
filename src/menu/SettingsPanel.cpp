/*
 * Runs the settings screen: switches for sounds and music, the language, the credits overlay and
 * the way to the report form. The on/off state lives in the sounds service, and the icons are read
 * back from it after each switch. EnsureStarted fetches the services once, whether Show or Start
 * reaches it first. The Escape key goes through the same Back as the button.
 */
#include "src/menu/SettingsPanel.hpp"

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "src/constants/CFeedback.hpp"
#include "src/constants/Strings.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "src/menu/HomePanel.hpp"
#include "src/menu/StorePanel.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::Strings;

void SettingsPanel::Show() {
  GetGameObject().SetActive(true);
  EnsureStarted();
}

void SettingsPanel::Start() { EnsureStarted(); }

void SettingsPanel::EnsureStarted() {
  if (_isStarted) return;
  _isStarted = true;
  _sounds = Modules::Module::GetSounds();
  _language = Modules::Module::GetLanguage();
  SetTexts();
  SetSoundsIcon(_sounds->IsSoundsTurnedOn());
  SetMusicIcon(_sounds->IsMusicTurnedOn());
}

void SettingsPanel::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  _backKeyFrame = engine::Time::FrameCount();
  Back();
}

// Holds only in the frame of the press: stamped in frame 120, it is false again in frame 121.
bool SettingsPanel::TookBackKeyThisFrame() const { return _backKeyFrame == engine::Time::FrameCount(); }

void SettingsPanel::TurnSounds() {
  // The click comes before the switch, so it is played under the old setting.
  _sounds->PlayMenuSound();
  _sounds->TurnSounds();
  SetSoundsIcon(_sounds->IsSoundsTurnedOn());
}

void SettingsPanel::TurnMusic() {
  _sounds->PlayMenuSound();
  _sounds->TurnMusic();
  SetMusicIcon(_sounds->IsMusicTurnedOn());
}

void SettingsPanel::ChangeLanguage() {
  _sounds->PlayMenuSound();
  // The language has to change before the texts are set again, here and in the three other panels.
  _language->SetNext();
  SetTexts();
  homePanel->OnLanguageChange();
  storePanel->OnLanguageChange();
  feedbackPanel->OnLanguageChange();
}

void SettingsPanel::ShowCredits() {
  _sounds->PlayMenuSound();
  _creditsVisible = true;
  creditsPanel->SetActive(true);
}

void SettingsPanel::GoToReport() { feedbackPanel->Show(Constants::CFeedback::Report); }

void SettingsPanel::Back() {
  _sounds->PlayMenuSound();
  // With the credits open, the first call hides only them and a second call closes the panel.
  if (_creditsVisible) {
    _creditsVisible = false;
    creditsPanel->SetActive(false);
  } else {
    GetGameObject().SetActive(false);
  }
}

void SettingsPanel::SetTexts() {
  creditsText->text = Strings::Get(Strings::Credits);
  langText->text = _language->GetCurrentName();
}

void SettingsPanel::SetSoundsIcon(bool soundsTurnedOn) {
  soundsButton->sprite = soundsTurnedOn ? soundsSprite : noSoundsSprite;
}

void SettingsPanel::SetMusicIcon(bool musicTurnedOn) { musicButton->sprite = musicTurnedOn ? musicSprite : noMusicSprite; }

}  // namespace Menu
