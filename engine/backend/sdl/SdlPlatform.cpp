/*
 * Answers the engine's platform calls with SDL or with the backend's callbacks, falling back on
 * MemoryPlatform's in-memory copy. OpenURL checks the address, records it, then hands it off, so
 * the record is there whatever the hand-off returns.
 */
#include "engine/backend/sdl/SdlPlatform.hpp"

#include <SDL.h>

#include <cctype>

#include "engine/core/Log.hpp"

namespace engine {

SdlPlatform::SdlPlatform(Capture capture, bool handOffUrls, Resize resize)
    : _capture(std::move(capture)), _handOffUrls(handOffUrls), _resize(std::move(resize)), _haptics(handOffUrls) {
  SetSystemLanguageCode(PreferredLanguage());
}

std::string SdlPlatform::GetClipboardText() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocated the text, so SDL frees it, after the copy is made; freeing null does nothing.
  SDL_free(text);
  return out.empty() ? MemoryPlatform::GetClipboardText() : out;
}

// Letters, digits, '+', '-' and '.' may stand before the first colon, starting with a letter:
// "market:x" passes, while ":x", "1a:x" and "https:" fail, the last because nothing follows the
// colon.
bool SdlPlatform::HasUrlScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // Control characters are refused anywhere in the address, not just in the scheme.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return colon + 1 < url.size();
}

bool SdlPlatform::OpenURL(const std::string& url) {
  if (!HasUrlScheme(url)) {
    Log::Warning("OpenURL: not a URL: '" + url + "'");
    return false;
  }
  MemoryPlatform::OpenURL(url);
  return HandOffUrl(url);
}

// Without a callback this reports false instead of calling an empty function.
bool SdlPlatform::CaptureScreenshot(const std::string& path) { return _capture && _capture(path); }

bool SdlPlatform::RequestScreenSize(int width, int height) { return _resize && _resize(width, height); }

std::string SdlPlatform::PreferredLanguage() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language && *locales[0].language) code = locales[0].language;
    SDL_free(locales);
  }
  return code;
}

}  // namespace engine
