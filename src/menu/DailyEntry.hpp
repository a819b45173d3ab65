#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/IDaily.hpp"
#include "src/modules/ISceneLoader.hpp"

namespace Menu {

// The home screen's way into the daily challenge: a button with today's best and the streak
// under it. Its texts follow the language by themselves.
class DailyEntry : public engine::Component {
 public:
  // Set in the scene.
  engine::Text* titleText = nullptr;
  engine::Text* infoText = nullptr;

  // Button handler: starts today's daily game.
  void Play();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetTexts();

  Modules::IDaily* _daily = nullptr;
  Modules::ISceneLoader* _sceneLoader = nullptr;
  std::string _title;
};

}  // namespace Menu
