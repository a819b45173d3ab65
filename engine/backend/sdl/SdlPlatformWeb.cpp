#include <SDL.h>

#include <cctype>

#include "engine/backend/sdl/SdlPlatform.hpp"
#include "engine/core/Log.hpp"

// web/library.js
extern "C" {
void zobrin_web_copy_text(const char* text);
void zobrin_web_open_url(const char* url);
int zobrin_web_offer_file(const char* path, const char* text);
}

namespace engine {

void SdlPlatform::SetClipboardText(const std::string& text) {
  MemoryPlatform::SetClipboardText(text);
  // SDL keeps a clipboard of its own in the browser; the player's is navigator.clipboard.
  zobrin_web_copy_text(text.c_str());
  if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning(std::string("Clipboard: ") + SDL_GetError());
}

bool SdlPlatform::HandOffUrl(const std::string& url) {
  // A page can open script URLs in its own origin: only web and mail links go out, in a new tab
  // that cannot reach back into the game's page.
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "https" && scheme != "http" && scheme != "mailto") {
    Log::Warning("OpenURL: a browser page opens only http(s) and mailto links, not " + url);
    return false;
  }
  zobrin_web_open_url(url.c_str());
  return true;
}

bool SdlPlatform::CanOfferFiles() const { return true; }

bool SdlPlatform::OfferFile(const std::string& path, const std::string& text) {
  if (zobrin_web_offer_file(path.c_str(), text.c_str())) return true;
  Log::Error("Share: cannot read " + path);
  return false;
}

}  // namespace engine
