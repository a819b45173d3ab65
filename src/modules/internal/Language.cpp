/*
 * Holds the current language code, mirrors it in the prefs and passes it to the shared string
 * table. The table is told at construction and after each switch, so the two stay in step.
 */
#include "src/modules/internal/Language.hpp"

#include "engine/core/Application.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CKey.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/PlainService.hpp"
#include "src/settings/DeploymentSettings.hpp"

namespace Modules::Internal {

using Constants::CKey;
using engine::PlayerPrefs;

Language* Language::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new Language(); });
}

// The system language matters only while no code is stored; after that the saved choice wins, even
// if the system language changes.
Language::Language() {
  if (!PlayerPrefs::HasKey(CKey::Lang)) {
    _currentLang = GetPlatformLang();
    PlayerPrefs::SetString(CKey::Lang, _currentLang);
  } else {
    _currentLang = PlayerPrefs::GetString(CKey::Lang);
  }
  TellStrings();
}

// Any stored code other than "RU" counts as English.
Lang Language::GetCurrent() { return _currentLang == Ru ? Lang::Russian : Lang::English; }

std::string Language::GetCurrentName() { return _currentLang; }

void Language::SetNext() {
  // An unknown code goes to "EN" first.
  _currentLang = _currentLang == En ? Ru : En;
  PlayerPrefs::SetString(CKey::Lang, _currentLang);
  TellStrings();
}

// The share texts end with the store page, which is a deployment setting.
void Language::TellStrings() {
  Constants::Strings::SetLanguage(GetCurrent(), Settings::DeploymentSettings::Current().storeUrl);
}

std::string Language::GetPlatformLang() {
  return engine::Application::GetSystemLanguage() == engine::SystemLanguage::Russian ? Ru : En;
}

}  // namespace Modules::Internal
