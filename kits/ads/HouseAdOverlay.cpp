/*
 * Puts house ads on the screen and drives the client behind them. Create builds a root that
 * survives scene loads and carries the component, with a panel below it that Show and Hide switch
 * on and off. Update hands frame time to the client, and a press on the close button goes to the
 * client as well instead of hiding the panel here. Show takes a hold on the keys under this
 * object's address, which Hide and OnDestroy give back. The other methods use the parts Create
 * fills in, so objects have to come from there.
 */
#include "kits/ads/HouseAdOverlay.hpp"

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "kits/ads/HouseAdsClient.hpp"

namespace kits::ads {
namespace {

engine::GameObject* Child(const std::string& name, engine::GameObject* parent, engine::Vector2 position) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->GetTransform().SetLocalPosition({position.x, position.y, 0});
  return o;
}

}  // namespace

HouseAdOverlay* HouseAdOverlay::Create(HouseAdsClient* client, int sortingOrder) {
  engine::GameObject* root = engine::GameObject::Create(ObjectName);
  engine::GameObject::DontDestroyOnLoad(root);
  auto* overlay = root->AddComponent<HouseAdOverlay>();
  overlay->_client = client;

  // The canvas sits on a child so that the root, and with it the ticking, stays active while
  // no ad is on.
  engine::GameObject* panel = Child("HouseAdCanvas", root, {0, 0});
  panel->AddComponent<engine::Canvas>([&](engine::Canvas& c) {
    c.sortingOrder = sortingOrder;
    c.overlay = true;
  });
  // Switched off before the parts are added, so nothing shows until Show.
  panel->SetActive(false);
  overlay->_panel = panel;

  // Earlier siblings are drawn first, so the backdrop has to stay the first child: it lies behind
  // the card and leaves the close button on top to take its press.
  Child("Backdrop", panel, {0, 0})->AddComponent<engine::Image>([](engine::Image& i) {
    i.fillScreen = true;
    i.blocksInput = true;
    i.color = engine::Color::Rgba(10, 12, 20, 240);
  });
  // Centred at -20 and 1500 high, the card spans -770 to 730, clear of the countdown (from 800),
  // the close button (from 785) and the badge (up to -825).
  overlay->_card = Child("Card", panel, {0, -20})->AddComponent<engine::Image>([](engine::Image& i) {
    i.size = {1000, 1500};
    i.preserveAspect = true;
  });
  overlay->_countdown = Child("Countdown", panel, {-400, 860})->AddComponent<engine::Text>([](engine::Text& t) {
    t.size = {240, 120};
    t.fontSize = 64;
    t.bold = true;
  });
  overlay->_testBadge = Child("TestBadge", panel, {0, -870})->AddComponent<engine::Text>([](engine::Text& t) {
    t.size = {600, 90};
    t.fontSize = 44;
    t.text = "Test ad";
    t.color = engine::Color::Rgba(255, 210, 80);
  });

  engine::GameObject* close = Child("Close", panel, {440, 860});
  auto* closeImage = close->AddComponent<engine::Image>([](engine::Image& i) {
    i.size = {150, 150};
    i.color = engine::Color::Rgba(255, 255, 255, 60);
  });
  close->AddComponent<engine::Button>([&](engine::Button& b) {
    b.size = {150, 150};
    b.targetImage = closeImage;
    // Captures the overlay rather than the client, so a click after Detach finds null and does
    // nothing.
    b.onClick = [overlay] {
      if (overlay->_client) overlay->_client->Close();
    };
  });
  // A child of the button, so the label appears and goes with it.
  Child("CloseLabel", close, {0, 0})->AddComponent<engine::Text>([](engine::Text& t) {
    t.size = {150, 150};
    t.fontSize = 96;
    t.text = "\xC3\x97";  // multiplication sign
  });
  close->SetActive(false);
  overlay->_closeButton = close;
  return overlay;
}

void HouseAdOverlay::Load(const engine::SpriteRef& card) {
  _card->sprite = card;
  // Without its picture the card is a plain panel rather than nothing.
  _card->color = card ? engine::Color::White() : engine::Color::Rgba(40, 90, 160);
}

void HouseAdOverlay::Show(const engine::SpriteRef& card, bool testMode) {
  Load(card);
  _testBadge->GetGameObject().SetActive(testMode);
  // The previous ad may have left the button on; each ad starts without it until
  // SetClosable(true).
  _closeButton->SetActive(false);
  _panel->SetActive(true);
  engine::Input::HoldKeys(this);
}

void HouseAdOverlay::Hide() {
  _panel->SetActive(false);
  _closeButton->SetActive(false);
  engine::Input::ReleaseKeys(this);
}

// Covers an overlay destroyed while an ad is on, when Hide has not run.
void HouseAdOverlay::OnDestroy() { engine::Input::ReleaseKeys(this); }

void HouseAdOverlay::SetCountdown(int seconds) { _countdown->text = std::to_string(seconds); }

// Sets the button's own flag only; it is seen only while the panel is active too.
void HouseAdOverlay::SetClosable(bool closable) { _closeButton->SetActive(closable); }

bool HouseAdOverlay::IsShown() const { return _panel->ActiveSelf(); }

void HouseAdOverlay::Update() {
  // Null after Detach: no more ticks and no more frame requests.
  if (!_client) return;
  _client->Tick(engine::Time::DeltaTime());
  // The countdown runs on frame time.
  if (IsShown()) engine::FrameSchedule::RequestFrame();
}

}  // namespace kits::ads
