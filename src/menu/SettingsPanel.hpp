#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/ILanguage.hpp"
#include "src/modules/ISounds.hpp"

namespace Menu {

class HomePanel;
class StorePanel;
class FeedbackPanel;

// The settings screen: sound effects and music switches, the language (re-texting every
// panel at once), the credits overlay and the way to the report form. Closes on its back
// button and on the back key (the credits first).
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

  void Show();
  // Button handlers.
  void TurnSounds();
  void TurnMusic();
  void ChangeLanguage();
  void ShowCredits();
  void GoToReport();
  void Back();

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

  bool _isStarted = false;
  bool _creditsVisible = false;
  long long _backKeyFrame = -1;
  Modules::ISounds* _sounds = nullptr;
  Modules::ILanguage* _language = nullptr;
};

}  // namespace Menu
