#pragma once
#include <memory>
#include <string>

#include "engine/core/Platform.hpp"

namespace engine {

enum class SystemLanguage { English, Russian, Other };

// The application as the game sees it.
class Application {
 public:
  static bool IsEditor();
  static void SetEditor(bool editor);

  // Folder for the store, the screenshot and the kits' files; created on first use, private to
  // the user (0700), as is the shared folder inside it.
  // Resolution order: SetPersistentDataPath, the ZOBRIN_DATA_DIR environment variable,
  // $XDG_DATA_HOME/zobrin-run, ~/.local/share/zobrin-run.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The one folder of the data folder whose files may be handed to other apps (the score
  // screenshot); on Android the file provider serves this folder and nothing else, so the store
  // and the kits' files beside it stay private. Created when asked for.
  static std::string SharedFilesPath();
  static constexpr const char* kSharedFolderName = "share";
  // Removes what writes killed midway left in the data folder and the folders in it
  // (FileWrite::RemoveStaleTemporaries): only once this process holds the folder's lock.
  static void RemoveStaleTemporaries();

  static SystemLanguage GetSystemLanguage();
  static bool OpenURL(const std::string& url);
  static void Quit();
  static bool IsQuitRequested();
  static void SetClipboardText(const std::string& text);
  static std::string GetClipboardText();
  static int ScreenWidth();
  static int ScreenHeight();
  // The one path every change of the screen's pixel size takes, whoever noticed it (a window
  // resized or turned, a script's `resize`): backends call it with the new size. It records
  // the size; what has to fit itself to the screen again starts from here.
  static void OnScreenSizeChanged(int width, int height);
  // The one path every loss or gain of the input focus takes (a desktop window, a browser
  // page hidden or shown, the app sent to the background): components hear of it at once.
  static void OnFocusChanged(bool hasFocus);
  // Asks the platform for another screen size (Platform::RequestScreenSize).
  static bool RequestScreenSize(int width, int height);
  static bool CaptureScreenshot(const std::string& path);
  static bool WaitForScreenshots(double seconds);
  static bool CanOfferFiles();
  static bool OfferFile(const std::string& path, const std::string& text);
  static void Vibrate(int milliseconds, float strength);

  // The backend's platform; an in-memory one (MemoryPlatform) until a backend installs its own.
  static Platform& GetPlatform();
  static void SetPlatform(std::shared_ptr<Platform> platform);

  // Forgets the data path override and the editor flag (the platform stays).
  static void ResetForTests();
};

}  // namespace engine
