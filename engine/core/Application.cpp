/*
 * Keeps the process-wide application state and forwards system requests to the installed platform.
 * The state is one static object behind State(), holding the editor flag, the data folder and the
 * platform, which is an in-memory one until SetPlatform replaces it. The data folder is worked out
 * and created on first use, then remembered until its path is set again or reset. Size and focus
 * changes come in from the backend and are passed on to World.
 */
#include "engine/core/Application.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/FileWrite.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MemoryPlatform.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

struct AppState {
  bool editor = false;
  std::string dataPathOverride;
  std::string resolvedDataPath;
  std::shared_ptr<Platform> platform = std::make_shared<MemoryPlatform>();
};

// Built on the first call, so it can be used during the start of other static objects too. Access
// is not locked.
AppState& State() {
  static AppState state;
  return state;
}

// A variable that is set but empty counts as unset. With only HOME=/home/me the result is
// /home/me/.local/share/zobrin-run; with none of the three, a folder under the working directory.
std::string DefaultDataPath() {
  if (const char* env = std::getenv("ZOBRIN_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zobrin-run";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zobrin-run";
  return "./zobrin-data";
}

}  // namespace

bool Application::IsEditor() { return State().editor; }
void Application::SetEditor(bool editor) { State().editor = editor; }

const std::string& Application::PersistentDataPath() {
  AppState& s = State();
  // The path is stored even when the folder could not be created, so the error is logged once and
  // later calls return the same path. The returned reference sees its string change when the path
  // is set again.
  if (s.resolvedDataPath.empty()) {
    std::string path = s.dataPathOverride.empty() ? DefaultDataPath() : s.dataPathOverride;
    std::error_code ec;
    FileWrite::CreatePrivateFolder(path, ec);
    if (ec) Log::Error("Cannot create the data folder " + path + ": " + ec.message());
    s.resolvedDataPath = path;
  }
  return s.resolvedDataPath;
}

// Unlike the data folder, this one is created again on each call, so it comes back if it was
// deleted meanwhile.
std::string Application::SharedFilesPath() {
  std::string path = PersistentDataPath() + "/" + kSharedFolderName;
  std::error_code ec;
  FileWrite::CreatePrivateFolder(path, ec);
  if (ec) Log::Error("Cannot create the folder " + path + ": " + ec.message());
  return path;
}

void Application::RemoveStaleTemporaries() {
  const std::string& folder = PersistentDataPath();
  int removed = FileWrite::RemoveStaleTemporaries(folder);
  // And the game's folders inside it (the shared folder, the replays); a link is not followed.
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; an error just ends the
  // loop. Only direct subfolders are visited here.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    if (it->symlink_status(statError).type() == std::filesystem::file_type::directory) {
      removed += FileWrite::RemoveStaleTemporaries(it->path());
    }
  }
  if (removed > 0) Log::Debug("Removed " + std::to_string(removed) + " temporary files of interrupted writes");
}

// Clearing the resolved path makes the next PersistentDataPath call apply the new override; an
// empty path returns to the default order.
void Application::SetPersistentDataPath(const std::string& path) {
  State().dataPathOverride = path;
  State().resolvedDataPath.clear();
}

// Only the first two letters count, so "ru_RU" gives Russian. Codes shorter than that, and other
// languages, give Other.
SystemLanguage Application::GetSystemLanguage() {
  std::string code = GetPlatform().SystemLanguageCode();
  if (code.size() >= 2) {
    std::string lang = code.substr(0, 2);
    if (lang == "ru" || lang == "RU") return SystemLanguage::Russian;
    if (lang == "en" || lang == "EN") return SystemLanguage::English;
  }
  return SystemLanguage::Other;
}

bool Application::OpenURL(const std::string& url) { return GetPlatform().OpenURL(url); }
void Application::Quit() { GetPlatform().Quit(); }
bool Application::IsQuitRequested() { return GetPlatform().IsQuitRequested(); }
void Application::SetClipboardText(const std::string& text) { GetPlatform().SetClipboardText(text); }
std::string Application::GetClipboardText() { return GetPlatform().GetClipboardText(); }
int Application::ScreenWidth() { return GetPlatform().ScreenWidth(); }
int Application::ScreenHeight() { return GetPlatform().ScreenHeight(); }
void Application::OnScreenSizeChanged(int width, int height) {
  Platform& platform = GetPlatform();
  // A repeated report of the same size stops here, so nothing is laid out again for it.
  if (platform.ScreenWidth() == width && platform.ScreenHeight() == height) return;
  // Recorded before World is told, so that handlers asking for the screen size get the new one.
  platform.SetScreenSize(width, height);
  Log::Debug("Screen size " + std::to_string(width) + "x" + std::to_string(height));
  // Camera, scenery and anything else sized to the screen fit themselves again now, before the
  // next frame is drawn at the new size.
  World::RunScreenSizeChanged();
}
void Application::OnFocusChanged(bool hasFocus) {
  Log::Debug(hasFocus ? "Focus gained" : "Focus lost");
  World::RunApplicationFocus(hasFocus);
}
bool Application::RequestScreenSize(int width, int height) { return GetPlatform().RequestScreenSize(width, height); }
bool Application::CaptureScreenshot(const std::string& path) { return GetPlatform().CaptureScreenshot(path); }
bool Application::WaitForScreenshots(double seconds) { return GetPlatform().WaitForScreenshots(seconds); }
void Application::Vibrate(int milliseconds, float strength) { GetPlatform().Vibrate(milliseconds, strength); }
bool Application::CanOfferFiles() { return GetPlatform().CanOfferFiles(); }
bool Application::OfferFile(const std::string& path, const std::string& text) {
  return GetPlatform().OfferFile(path, text);
}

// The pointer is never null, because SetPlatform swaps a null for a MemoryPlatform. Don't keep the
// reference across SetPlatform: the old platform may be destroyed there.
Platform& Application::GetPlatform() { return *State().platform; }
void Application::SetPlatform(std::shared_ptr<Platform> platform) {
  State().platform = platform ? std::move(platform) : std::make_shared<MemoryPlatform>();
}

// The resolved path goes too, so the next use reads the environment variables afresh.
void Application::ResetForTests() {
  State().editor = false;
  State().dataPathOverride.clear();
  State().resolvedDataPath.clear();
}

}  // namespace engine
