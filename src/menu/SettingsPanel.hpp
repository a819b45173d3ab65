#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/ISounds.hpp"

namespace Menu {

class HomePanel;
class StorePanel;
class FeedbackPanel;

// The settings screen: sound effects and music switches, the language (re-texting every
// panel at once), the credits overlay and the way to the report form. Closes on its back
// button and on the back key (the credits first). With the daily boards on, the name shown on
// them: typed into a field, kept when confirmed (enter or the OK button) and allowed, put back by
// the back key or by closing the panel.
class SettingsPanel : public engine::Component {
 public:
  // Set in the scene.
  HomePanel* homePanel = nullptr;
  StorePanel* storePanel = nullptr;
  FeedbackPanel* feedbackPanel = nullptr;
  engine::GameObject* creditsPanel = nullptr;
  engine::Text* langText = nullptr;
  engine::Text* creditsText = nullptr;
  engine::Image* soundsButton = nullptr;
  engine::Image* musicButton = nullptr;
  engine::SpriteRef soundsSprite;
  engine::SpriteRef noSoundsSprite;
  engine::SpriteRef musicSprite;
  engine::SpriteRef noMusicSprite;
  // The name row; null (and nothing of it built) without the daily boards.
  engine::InputField* nameField = nullptr;
  engine::Text* nameTitleText = nullptr;
  engine::Text* nameMessageText = nullptr;
  engine::Button* nameSaveButton = nullptr;
  engine::Text* nameSaveText = nullptr;

  void Show();
  // Button handlers.
  void TurnSounds();
  void TurnMusic();
  void ChangeLanguage();
  void ShowCredits();
  void GoToReport();
  void Back();
  // The name row: keep the typed name (when allowed), or put the kept one back.
  void ConfirmName();
  void CancelName();

  // Whether this panel took the back key in the current frame: the home panel, which may run
  // after it in the same frame, must not take the same press for its own.
  bool TookBackKeyThisFrame() const;

  void Start() override;
  void Update() override;

 private:
  void EnsureStarted();
  void SetTexts();
  void SetSoundsIcon(bool soundsTurnedOn);
  void SetMusicIcon(bool musicTurnedOn);
  void SetUpName();
  bool NameChanged() const;
  void ShowNameMessage(const std::string& text);

  bool _isStarted = false;
  bool _creditsVisible = false;
  long long _backKeyFrame = -1;
  Modules::ISounds* _sounds = nullptr;
  Modules::ILanguage* _language = nullptr;
};

}  // namespace Menu
