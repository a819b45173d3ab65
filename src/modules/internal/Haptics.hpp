#pragma once
#include <atomic>
#include <mutex>

#include "src/modules/IHaptics.hpp"

namespace Modules::Internal {

// Vibration through the platform, switched by the player (kept in the store, on by default).
class Haptics final : public IHaptics {
 public:
  static Haptics* Instance();

  static constexpr int TickMilliseconds = 15;
  static constexpr float TickStrength = 0.35f;
  static constexpr int BuzzMilliseconds = 300;
  static constexpr float BuzzStrength = 1.0f;

  bool IsHapticsTurnedOn() override;
  void TurnHaptics() override;
  void Tick() override;
  void Buzz() override;

 private:
  Haptics();

  bool _isOn = true;

  static inline std::mutex LockObject;
  static inline std::atomic<Haptics*> _instance{nullptr};
};

}  // namespace Modules::Internal
