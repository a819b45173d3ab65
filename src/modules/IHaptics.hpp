#pragma once

namespace Modules {

// What the player feels: a short tick on each tap and a longer buzz at a game over, unless the
// player switched vibration off.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual bool IsHapticsTurnedOn() = 0;
  virtual void TurnHaptics() = 0;
  virtual void Tick() = 0;
  virtual void Buzz() = 0;
};

}  // namespace Modules
