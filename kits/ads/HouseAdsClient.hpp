#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "kits/ads/HouseAdOverlay.hpp"
#include "kits/ads/HouseAdsOptions.hpp"
#include "kits/ads/IAdsClient.hpp"

namespace kits::ads {

// The desktop advertisement network: the game's own promotional cards. After initialising, each
// placement loads for loadSeconds of frame time and then, by the fill rate, has an ad ready (or
// loads again). Showing a ready placement puts the overlay over everything, counts its length
// down in frame time (a paused app stands still) and offers the close button once the
// placement allows it: closed before the end it is skipped, at the end of the countdown it is
// finished and the overlay goes. Then the placement loads its next ad. Callbacks are posted to
// the main thread.
class HouseAdsClient final : public IAdsClient {
 public:
  explicit HouseAdsClient(HouseAdsOptions options);
  ~HouseAdsClient() override;
  HouseAdsClient(const HouseAdsClient&) = delete;
  HouseAdsClient& operator=(const HouseAdsClient&) = delete;

  void AddListener(IAdsListener* listener) override;
  void RemoveListener(IAdsListener* listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override { return _initialized; }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;

  // The ad on screen, if any.
  bool IsShowing() const { return _showing != nullptr; }
  std::string ShowingPlacement() const;
  float RemainingSeconds() const;
  bool CanClose() const;
  // The close button: skips the ad on screen. Ignored while the ad may not be closed yet.
  void Close();

  // One frame: loads progress and the ad on screen counts down. The overlay calls it.
  void Tick(float deltaSeconds);

  // The overlay (null before Initialize, or after the engine tore its objects down).
  HouseAdOverlay* Overlay() const { return _overlay.Get(); }

 private:
  enum class State { Loading, Ready, Showing };
  struct Slot {
    HouseAdPlacement placement;
    State state = State::Loading;
    float loadLeft = 0;
  };

  Slot* Find(const std::string& placementId);
  const Slot* Find(const std::string& placementId) const;
  void StartLoad(Slot& slot);
  void EnsureOverlay();
  void End(ShowResult result);
  // The picture of the next ad shown (nullptr when there are none).
  engine::SpriteRef NextCard() const;
  void RefreshOverlay();
  void Deliver(std::function<void(IAdsListener&)> call);

  HouseAdsOptions _options;
  std::vector<Slot> _slots;
  std::vector<IAdsListener*> _listeners;
  bool _initialized = false;
  std::string _gameId;
  bool _testMode = false;
  Slot* _showing = nullptr;
  float _showElapsed = 0;
  std::size_t _nextCard = 0;
  std::mt19937_64 _random;
  engine::Ref<HouseAdOverlay> _overlay;
  // Posted callbacks check it, so none runs after the client is gone.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace kits::ads
