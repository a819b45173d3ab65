#pragma once
#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/ISceneLoader.hpp"
#include "src/modules/IProposal.hpp"
#include "src/modules/ISharer.hpp"
#include "src/modules/ISounds.hpp"
#include "src/modules/IStatistics.hpp"

namespace Menu {

class StorePanel;
class SettingsPanel;
class FeedbackPanel;

// The menu's always-present screen: play, rate, share, the store and settings panels, the
// back key at home level (closes the store, else quits), and the rate-game proposal offered
// on every arrival in the menu.
class HomePanel : public engine::Component {
 public:
  // Set in the scene.
  StorePanel* storePanel = nullptr;
  SettingsPanel* settingsPanel = nullptr;
  FeedbackPanel* feedbackPanel = nullptr;
  engine::Text* playText = nullptr;
  // The best score's pill on the home screen; re-texted with the play caption when set.
  engine::Text* bestScoreText = nullptr;

  // Button handlers.
  void Play();
  void RateGame();
  void ShareGame();
  void GoToStore();
  void GoToSettings();
  // The settings panel switched the language.
  void OnLanguageChange();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetTexts();

  Modules::ISharer* _sharer = nullptr;
  Modules::ISounds* _sounds = nullptr;
  Modules::IProposal* _proposal = nullptr;
  Modules::ISceneLoader* _sceneLoader = nullptr;
  Modules::IStatistics* _statistics = nullptr;
};

}  // namespace Menu
