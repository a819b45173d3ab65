#include "engine/backend/sdl/SdlHaptics.hpp"

// web/library.js
extern "C" void zobrin_web_vibrate(int milliseconds);

namespace engine {

// The page's navigator.vibrate, which takes no strength.
void SdlHaptics::Play(int milliseconds, float) {
  if (!_enabled || milliseconds <= 0) return;
  zobrin_web_vibrate(milliseconds);
}

}  // namespace engine
