#include "engine/backend/sdl/SdlPlatform.hpp"

#include <SDL.h>

#include <cctype>

#ifdef __EMSCRIPTEN__
// web/library.js
extern "C" {
void zobrin_web_copy_text(const char* text);
void zobrin_web_open_url(const char* url);
int zobrin_web_offer_file(const char* path, const char* text);
int zobrin_web_can_share_files();
int zobrin_web_share(int id, const char* text, const char* path);
}
#include <emscripten/emscripten.h>

#include <map>

#include "engine/core/MainThread.hpp"
#endif

#include "engine/core/Log.hpp"

namespace engine {

SdlPlatform::SdlPlatform(Capture capture, bool handOffUrls, Resize resize)
    : _capture(std::move(capture)), _handOffUrls(handOffUrls), _resize(std::move(resize)), _haptics(handOffUrls) {
  SetSystemLanguageCode(PreferredLanguage());
}

void SdlPlatform::SetClipboardText(const std::string& text) {
  MemoryPlatform::SetClipboardText(text);
#ifdef __EMSCRIPTEN__
  // SDL keeps a clipboard of its own in the browser; the player's is navigator.clipboard.
  zobrin_web_copy_text(text.c_str());
#endif
  if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning(std::string("Clipboard: ") + SDL_GetError());
}

std::string SdlPlatform::GetClipboardText() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out.empty() ? MemoryPlatform::GetClipboardText() : out;
}

bool SdlPlatform::HasUrlScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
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
#ifdef __EMSCRIPTEN__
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
#endif
  if (!_handOffUrls) {
    Log::Debug("OpenURL (offscreen, not handed to the system): " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("OpenURL: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlPlatform::CaptureScreenshot(const std::string& path) { return _capture && _capture(path); }

bool SdlPlatform::RequestScreenSize(int width, int height) { return _resize && _resize(width, height); }

#ifdef __EMSCRIPTEN__
bool SdlPlatform::OfferFile(const std::string& path, const std::string& text) {
  if (zobrin_web_offer_file(path.c_str(), text.c_str())) return true;
  Log::Error("Share: cannot read " + path);
  return false;
}

namespace {

// Shares the browser's sheet still has to answer, by the id handed to it.
std::map<int, std::function<void(Platform::ShareOutcome)>>& OpenShares() {
  static std::map<int, std::function<void(Platform::ShareOutcome)>> shares;
  return shares;
}

}  // namespace

bool SdlPlatform::CanShareToSystem() const { return zobrin_web_can_share_files() != 0; }

bool SdlPlatform::ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                                std::function<void(ShareOutcome)> done) {
  static int nextId = 1;
  const int id = nextId++;
  if (!zobrin_web_share(id, text.c_str(), path ? path->c_str() : nullptr)) return false;
  OpenShares()[id] = std::move(done);
  return true;
}

}  // namespace engine

// The browser's share sheet answered (web/library.js): 0 a target was picked, 1 dismissed,
// 2 failed. The answer comes between frames; the game hears of it in the next frame step.
extern "C" EMSCRIPTEN_KEEPALIVE void zobrin_web_share_done(int id, int outcome) {
  auto& shares = engine::OpenShares();
  auto it = shares.find(id);
  if (it == shares.end()) return;
  auto done = std::move(it->second);
  shares.erase(it);
  const auto result = outcome == 0   ? engine::Platform::ShareOutcome::Picked
                      : outcome == 1 ? engine::Platform::ShareOutcome::Dismissed
                                     : engine::Platform::ShareOutcome::Failed;
  engine::MainThread::Post([done = std::move(done), result] {
    if (done) done(result);
  });
}

namespace engine {
#endif

std::string SdlPlatform::PreferredLanguage() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language && *locales[0].language) code = locales[0].language;
    SDL_free(locales);
  }
  return code;
}

}  // namespace engine
