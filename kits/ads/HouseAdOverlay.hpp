#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace kits::ads {

class HouseAdsClient;

// The house network's screen: a persistent object that ticks its client every frame and, while an
// ad is on, a canvas above every other one with a backdrop that takes all presses, the card, the
// countdown and the close button.
class HouseAdOverlay : public engine::Component {
 public:
  static constexpr const char* ObjectName = "HouseAds";

  // Builds the object (hidden, surviving scene loads) in the current scene.
  static HouseAdOverlay* Create(HouseAdsClient* client, int sortingOrder);

  // The client goes away: the overlay stops ticking it.
  void Detach() { _client = nullptr; }

  // Puts the next ad's picture on the card while hidden (so it can be made ready to draw).
  void Load(const engine::SpriteRef& card);
  void Show(const engine::SpriteRef& card, bool testMode);
  void Hide();
  void SetCountdown(int seconds);
  void SetClosable(bool closable);

  bool IsShown() const;
  // Parts, for the input and layout of a running ad.
  engine::GameObject* Panel() const { return _panel; }
  engine::GameObject* CloseButton() const { return _closeButton; }
  engine::Image* Card() const { return _card; }
  engine::Text* Countdown() const { return _countdown; }

  void Update() override;
  void OnDestroy() override;

 private:
  HouseAdsClient* _client = nullptr;
  engine::GameObject* _panel = nullptr;
  engine::Image* _card = nullptr;
  engine::Text* _countdown = nullptr;
  engine::Text* _testBadge = nullptr;
  engine::GameObject* _closeButton = nullptr;
};

}  // namespace kits::ads
