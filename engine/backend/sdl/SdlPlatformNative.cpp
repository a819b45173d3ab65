/*
 * Clipboard text goes to the in-memory base first and then to SDL, links go to the launcher or
 * only to the log, and file offers and shares are answered by the base alone.
 */
#include <SDL.h>

#include "engine/backend/sdl/SdlPlatform.hpp"
#include "engine/backend/sdl/UrlLauncher.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void SdlPlatform::SetClipboardText(const std::string& text) {
  MemoryPlatform::SetClipboardText(text);
  // The base already has the text, so a failure here is only logged.
  if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning(std::string("Clipboard: ") + SDL_GetError());
}

bool SdlPlatform::HandOffUrl(const std::string& url) {
  if (!_handOffUrls) {
    Log::Debug("OpenURL (offscreen, not handed to the system): " + url);
    // Reports success although nothing opened, so offscreen callers don't take their failure path.
    return true;
  }
  return UrlLauncher::Open(url);
}

bool SdlPlatform::CanOfferFiles() const { return MemoryPlatform::CanOfferFiles(); }

bool SdlPlatform::OfferFile(const std::string& path, const std::string& text) {
  return MemoryPlatform::OfferFile(path, text);
}

bool SdlPlatform::CanShareToSystem() const { return MemoryPlatform::CanShareToSystem(); }

bool SdlPlatform::ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                                std::function<void(ShareOutcome)> done) {
  return MemoryPlatform::ShareToSystem(text, path, std::move(done));
}

}  // namespace engine
