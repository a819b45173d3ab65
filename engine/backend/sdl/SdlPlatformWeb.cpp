#include <SDL.h>
#include <emscripten/emscripten.h>

#include <cctype>
#include <map>

#include "engine/backend/sdl/SdlPlatform.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MainThread.hpp"

// web/library.js
extern "C" {
void zobrin_web_copy_text(const char* text);
void zobrin_web_open_url(const char* url);
int zobrin_web_offer_file(const char* path, const char* text);
int zobrin_web_can_share_files();
int zobrin_web_share(int id, const char* text, const char* path);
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
