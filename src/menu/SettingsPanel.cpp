/*
 * Shows and changes the sound, music, language and player name settings. Show and Start both lead
 * to EnsureStarted, which does the setup once, whichever comes first. The kept name lives in
 * PlayerPrefs and the field holds only a draft: ConfirmName writes a valid draft back, CancelName
 * replaces it with the stored one. Update handles the back key in layers, with credits first, then
 * an unkept name, then the panel itself.
 */
#include "src/menu/SettingsPanel.hpp"

#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "kits/scores/PlayerName.hpp"
#include "src/constants/CFeedback.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "src/menu/HomePanel.hpp"
#include "src/menu/StorePanel.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::Strings;

void SettingsPanel::Show() {
  GetGameObject().SetActive(true);
  // Runs the setup at once, so the services, texts and icons are ready when Show returns; a later
  // Start finds it done.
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
  SetUpName();
}

void SettingsPanel::Update() {
  if (nameSaveButton) {
    // The button is usable while the field is being edited or its text differs from the stored
    // name.
    const bool open = nameField->IsFocused() || NameChanged();
    if (nameSaveButton->IsEnabled() != open) nameSaveButton->SetEnabled(open);
  }
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // Noted before the branches below, so the press counts as taken whether it drops a name, closes
  // the credits or closes the panel.
  _backKeyFrame = engine::Time::FrameCount();
  // A name typed and not kept goes first, as the credits do.
  if (nameField && !_creditsVisible && (nameField->IsFocused() || NameChanged())) {
    _sounds->PlayMenuSound();
    // This clears the focus and restores the stored text, so the next press gets past this check
    // and reaches Back.
    CancelName();
    return;
  }
  Back();
}

void SettingsPanel::SetUpName() {
  if (!nameField) return;
  nameField->characterLimit = kits::scores::PlayerName::MaxLength + 4;  // room to be told it is too long
  nameField->onSubmit = [this] { ConfirmName(); };
  nameField->onCancel = [this] { CancelName(); };
  // What is typed is checked when it is kept; until then an old complaint would mislead.
  nameField->onValueChanged = [this](const std::string&) { ShowNameMessage(""); };
  nameField->SetText(engine::PlayerPrefs::GetString(Constants::CKey::PlayerName));
  ShowNameMessage("");
}

bool SettingsPanel::NameChanged() const {
  return nameField->GetText() != engine::PlayerPrefs::GetString(Constants::CKey::PlayerName);
}

// An empty text hides the message line altogether.
void SettingsPanel::ShowNameMessage(const std::string& text) {
  nameMessageText->text = text;
  nameMessageText->GetGameObject().SetActive(!text.empty());
}

// Ends in one of three ways: a blank entry removes the stored name, an allowed one is stored, and
// a refused one stays in the field with the reason shown.
void SettingsPanel::ConfirmName() {
  using kits::scores::PlayerName;
  const std::string typed = nameField->GetText();
  // Spaces alone count as blank, so three spaces delete the key just as an empty field does.
  if (typed.find_first_not_of(' ') == std::string::npos) {
    // No name at all is allowed: the board shows a neutral word.
    engine::PlayerPrefs::DeleteKey(Constants::CKey::PlayerName);
    nameField->SetText("");
    engine::InputField::ClearFocus();
    return;
  }
  if (const auto clean = PlayerName::Clean(typed)) {
    engine::PlayerPrefs::SetString(Constants::CKey::PlayerName, *clean);
    // The cleaned form may differ from what was typed; showing it makes the field equal to the
    // stored name, so NameChanged turns false.
    nameField->SetText(*clean);
    engine::InputField::ClearFocus();
    return;
  }
  // Clean gave no name, so Check supplies the reason; whatever is not a length fault is reported
  // as a bad character.
  switch (PlayerName::Check(typed)) {
    case PlayerName::Fault::TooShort:
      ShowNameMessage(Strings::Fill(Strings::Get(Strings::NameTooShort), {std::to_string(PlayerName::MinLength)}));
      break;
    case PlayerName::Fault::TooLong:
      ShowNameMessage(Strings::Fill(Strings::Get(Strings::NameTooLong), {std::to_string(PlayerName::MaxLength)}));
      break;
    default:
      ShowNameMessage(Strings::Get(Strings::NameBadCharacter));
      break;
  }
  // Typing goes on, to put it right.
  nameField->Focus();
}

void SettingsPanel::CancelName() {
  // Back calls this too when there is no name row.
  if (!nameField) return;
  engine::InputField::ClearFocus();
  nameField->SetText(engine::PlayerPrefs::GetString(Constants::CKey::PlayerName));
  ShowNameMessage("");
}

bool SettingsPanel::TookBackKeyThisFrame() const { return _backKeyFrame == engine::Time::FrameCount(); }

void SettingsPanel::TurnSounds() {
  // The click is requested before the switch, while the old setting still holds.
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
  // The language changes first, since every SetTexts below reads its strings anew.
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
  // With the credits open, one call closes only them and leaves a typed name alone; the next call
  // closes the panel.
  if (_creditsVisible) {
    _creditsVisible = false;
    creditsPanel->SetActive(false);
  } else {
    // A draft that was not confirmed is dropped here, so the panel reopens with the stored name.
    CancelName();
    GetGameObject().SetActive(false);
  }
}

void SettingsPanel::SetTexts() {
  creditsText->text = Strings::Get(Strings::Credits);
  langText->text = _language->GetCurrentName();
  if (nameField) {
    nameTitleText->text = Strings::Get(Strings::NameTitle);
    nameSaveText->text = Strings::Get(Strings::Ok);
    nameField->placeholder->text = Strings::Get(Strings::NameHint);
    // A complaint still showing would be in the previous language.
    ShowNameMessage("");
  }
}

void SettingsPanel::SetSoundsIcon(bool soundsTurnedOn) {
  soundsButton->sprite = soundsTurnedOn ? soundsSprite : noSoundsSprite;
}

void SettingsPanel::SetMusicIcon(bool musicTurnedOn) {
  musicButton->sprite = musicTurnedOn ? musicSprite : noMusicSprite;
}

}  // namespace Menu
