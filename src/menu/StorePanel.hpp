#pragma once
#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/IContent.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Menu {

// The theme picker: one theme's cover at a time, arrows through the themes, the lifetime
// score against the shown theme's unlock score, and a confirm button that saves an unlocked
// theme and starts a game in it.
class StorePanel : public engine::Component {
 public:
  // Set in the scene.
  engine::Text* totalScoreText = nullptr;
  engine::Text* scoreToUnlockText = nullptr;
  engine::Image* currentContentImage = nullptr;
  engine::Button* ok = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  engine::SpriteRef lockedSprite;
  engine::SpriteRef unlockedSprite;
  // The panel's title, the bar of the lifetime score's way to the shown theme's unlock (its
  // fill, left-aligned in a track of unlockProgressWidth), and the mark on the theme in use.
  engine::Text* titleText = nullptr;
  engine::Image* unlockProgress = nullptr;
  float unlockProgressWidth = 0;
  engine::GameObject* inUseMark = nullptr;
  engine::Text* inUseText = nullptr;

  void Show();
  void Hide();
  // Button handlers.
  void ToLeftItem();
  void ToRightItem();
  void Confirm();
  void Back();
  // The settings panel switched the language.
  void OnLanguageChange();

  void Start() override;

 private:
  // The start runs on the first showing; Show runs it at once, so the first frame the panel
  // is drawn in already shows the theme.
  void EnsureStarted();
  void OnNextContent();
  void SetTexts();
  void ShowProgress();

  bool _isStarted = false;
  int _totalScore = 0;
  int _currentContentNumber = 0;
  int _scoreToUnlock = 0;
  bool _currentContentUnlocked = false;
  Modules::ISounds* _sounds = nullptr;
  Modules::IContent* _content = nullptr;
  Modules::IStatistics* _statistics = nullptr;
  Modules::ISceneLoader* _sceneLoader = nullptr;
};

}  // namespace Menu
