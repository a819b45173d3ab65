/*
 * Runs an ad service out of local cards: each placement's slot goes from Loading to Ready to
 * Showing and back to Loading. Tick drives both the loads and the countdown of the ad on screen.
 * At most one slot shows at a time, held in _showing; a close, a full countdown and a lost overlay
 * all end it through End. Show and Tick need Initialize to have accepted a game identifier first.
 * Reports to listeners go through Deliver, which posts them instead of calling back directly.
 */
#include "kits/ads/HouseAdsClient.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/MainThread.hpp"
#include "engine/render/Sprite.hpp"

namespace kits::ads {

HouseAdsClient::HouseAdsClient(HouseAdsOptions options) : _options(std::move(options)) {
  _random.seed(_options.randomSeed != 0 ? _options.randomSeed : std::random_device{}());
  // Slots are added only here, so the vector never reallocates later and the pointer kept in
  // _showing stays valid.
  for (const HouseAdPlacement& p : _options.placements) _slots.push_back(Slot{p, State::Loading, 0});
}

HouseAdsClient::~HouseAdsClient() {
  if (HouseAdOverlay* overlay = _overlay.Get()) {
    overlay->Detach();
    engine::GameObject::Destroy(&overlay->GetGameObject());
  }
}

void HouseAdsClient::AddListener(IAdsListener* listener) {
  if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
    _listeners.push_back(listener);
  }
}

void HouseAdsClient::RemoveListener(IAdsListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void HouseAdsClient::Initialize(const std::string& gameId, bool testMode) {
  if (gameId.empty()) {
    Deliver([](IAdsListener& l) { l.OnAdsError("House ads: initialise needs a game identifier"); });
    return;
  }
  // Runs on repeated calls too: it rebuilds an overlay the engine tore down and ends, as Failed,
  // the ad that was on it.
  EnsureOverlay();
  // Initialising again (after every ad, say) must not throw away ads already loaded.
  if (_initialized) return;
  _initialized = true;
  _gameId = gameId;
  _testMode = testMode;
  for (Slot& slot : _slots) StartLoad(slot);
}

bool HouseAdsClient::IsReady(const std::string& placementId) const {
  const Slot* slot = Find(placementId);
  return _initialized && slot && slot->state == State::Ready;
}

void HouseAdsClient::Show(const std::string& placementId) {
  Slot* slot = Find(placementId);
  // Each refusal posts one OnAdsFinish with Failed, preceded by OnAdsError if there is a text. The
  // posted calls copy the strings because they run after Show has returned.
  auto fail = [this, &placementId](const std::string& error) {
    if (!error.empty()) Deliver([error](IAdsListener& l) { l.OnAdsError(error); });
    Deliver([placementId](IAdsListener& l) { l.OnAdsFinish(placementId, ShowResult::Failed); });
  };
  if (!_initialized) return fail("House ads: show before initialise");
  if (!slot) return fail("House ads: no placement \"" + placementId + "\"");
  if (_showing) return fail("");  // one ad at a time
  if (slot->state != State::Ready) return fail("");
  EnsureOverlay();
  HouseAdOverlay* overlay = _overlay.Get();
  if (!overlay) return fail("House ads: no screen to show on");

  // Read before the index moves on, so it is the same card that Tick loads in advance.
  engine::SpriteRef card = NextCard();
  if (!_options.cardSprites.empty()) ++_nextCard;
  slot->state = State::Showing;
  _showing = slot;
  _showElapsed = 0;
  overlay->Show(card, _testMode);
  RefreshOverlay();
  Deliver([placementId](IAdsListener& l) { l.OnAdsStart(placementId); });
}

std::string HouseAdsClient::ShowingPlacement() const { return _showing ? _showing->placement.id : std::string(); }

float HouseAdsClient::RemainingSeconds() const {
  return _showing ? std::max(0.0f, _showing->placement.seconds - _showElapsed) : 0.0f;
}

bool HouseAdsClient::CanClose() const { return _showing && _showElapsed >= _showing->placement.closableAfterSeconds; }

void HouseAdsClient::Close() {
  if (!CanClose()) return;
  End(RemainingSeconds() > 0 ? ShowResult::Skipped : ShowResult::Finished);
}

void HouseAdsClient::Tick(float deltaSeconds) {
  if (!_initialized) return;
  for (Slot& slot : _slots) {
    if (slot.state != State::Loading) continue;
    slot.loadLeft -= deltaSeconds;
    if (slot.loadLeft > 0) continue;
    const float fill = _options.fillRate;
    // A rate of 1 or more always fills and one of 0 or less never does, without a draw. At 0.3 a
    // draw of 0.25 fills and one of 0.3 does not.
    const bool filled = fill >= 1.0f || (fill > 0.0f && std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < fill);
    if (!filled) {
      StartLoad(slot);
      continue;
    }
    slot.state = State::Ready;
    // The picture comes with the ad, as a network's creative does: on the hidden card, so that
    // it is made ready for the screen before it is shown.
    if (!_showing) {
      // Skipped while an ad is up, so that Load never touches the card on screen.
      EnsureOverlay();
      if (HouseAdOverlay* overlay = _overlay.Get()) overlay->Load(NextCard());
    }
    Deliver([id = slot.placement.id](IAdsListener& l) { l.OnAdsReady(id); });
  }
  if (!_showing) return;
  // Comes after the load loop, so the load that End starts counts down from the next frame on.
  _showElapsed += deltaSeconds;
  if (RemainingSeconds() <= 0) {
    End(ShowResult::Finished);
  } else {
    RefreshOverlay();
  }
}

HouseAdsClient::Slot* HouseAdsClient::Find(const std::string& placementId) {
  for (Slot& slot : _slots)
    if (slot.placement.id == placementId) return &slot;
  return nullptr;
}

const HouseAdsClient::Slot* HouseAdsClient::Find(const std::string& placementId) const {
  for (const Slot& slot : _slots)
    if (slot.placement.id == placementId) return &slot;
  return nullptr;
}

engine::SpriteRef HouseAdsClient::NextCard() const {
  if (_options.cardSprites.empty()) return nullptr;
  return engine::Assets::GetSprite(_options.cardSprites[_nextCard % _options.cardSprites.size()]);
}

void HouseAdsClient::StartLoad(Slot& slot) {
  slot.state = State::Loading;
  slot.loadLeft = std::max(0.0f, _options.loadSeconds);
}

void HouseAdsClient::EnsureOverlay() {
  // The engine tears every object down when the app restarts; the next call builds a new one.
  if (_overlay.IsAlive()) return;
  // An ad whose screen went away with it cannot end any other way.
  if (_showing) End(ShowResult::Failed);
  _overlay.Reset(HouseAdOverlay::Create(this, _options.sortingOrder));
}

// Needs an ad in _showing; each caller checks that first. The slot loads anew whatever the result,
// so an ad is used up by one showing.
void HouseAdsClient::End(ShowResult result) {
  Slot* slot = _showing;
  _showing = nullptr;
  _showElapsed = 0;
  if (HouseAdOverlay* overlay = _overlay.Get()) overlay->Hide();
  StartLoad(*slot);
  Deliver([id = slot->placement.id, result](IAdsListener& l) { l.OnAdsFinish(id, result); });
}

void HouseAdsClient::RefreshOverlay() {
  HouseAdOverlay* overlay = _overlay.Get();
  if (!overlay || !_showing) return;
  // Rounded up, so the count shows 1 for the last 0.3 seconds and 0 does not appear while the ad
  // runs.
  overlay->SetCountdown(static_cast<int>(std::ceil(RemainingSeconds())));
  overlay->SetClosable(CanClose());
}

void HouseAdsClient::Deliver(std::function<void(IAdsListener&)> call) {
  engine::MainThread::Post([this, weak = std::weak_ptr<int>(_alive), call = std::move(call)] {
    if (weak.expired()) return;
    // A listener removed before delivery gets nothing; one added meanwhile gets it.
    const std::vector<IAdsListener*> listeners = _listeners;
    // Walks a copy, because a listener may add or remove listeners while it is being called. It
    // may also destroy the client, so the token is tested again before _listeners is touched.
    for (IAdsListener* l : listeners) {
      if (weak.expired()) return;
      if (std::find(_listeners.begin(), _listeners.end(), l) != _listeners.end()) call(*l);
    }
  });
}

}  // namespace kits::ads
