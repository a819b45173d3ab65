#pragma once
#include <memory>
#include <string>

namespace engine {

enum class SystemLanguage { English, Russian, Other };

// What a backend provides to the game: the window's size, the clipboard, URLs, the system
// language, screen capture. The default implementation (used headless) keeps everything in
// memory and captures nothing.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual int ScreenWidth() const { return _width; }
  virtual int ScreenHeight() const { return _height; }
  virtual void SetScreenSize(int width, int height) {
    _width = width;
    _height = height;
  }
  // Asks for another screen size (a window resized from outside, a rotation). Here the size
  // changes at once; a window backend resizes its window and reports the new size when the
  // window has it. False when the size cannot be changed.
  virtual bool RequestScreenSize(int width, int height);
  virtual void SetClipboardText(const std::string& text) { _clipboard = text; }
  virtual std::string GetClipboardText() const { return _clipboard; }
  // Returns false when the URL could not be handed to the system.
  virtual bool OpenURL(const std::string& url) {
    _lastUrl = url;
    return true;
  }
  const std::string& LastOpenedURL() const { return _lastUrl; }
  // ISO 639-1 code of the preferred system language ("en", "ru", ...).
  virtual std::string SystemLanguageCode() const { return _languageCode; }
  void SetSystemLanguageCode(std::string code) { _languageCode = std::move(code); }
  // Writes what the last frame showed into a JPEG file; false when nothing can be captured.
  virtual bool CaptureScreenshot(const std::string& path);
  // True once every capture asked for is written to its file, waiting up to `seconds` for it
  // (a capture may be encoded and written after the frame that asked).
  virtual bool WaitForScreenshots(double seconds) {
    (void)seconds;
    return true;
  }
  // Whether OfferFile can hand a file to the user (the browser: its share sheet or a download).
  virtual bool CanOfferFiles() const { return false; }
  // Hands the file, with a text to go with it, to the user outside the app; false when it
  // cannot be done here or the file cannot be read.
  virtual bool OfferFile(const std::string& path, const std::string& text) {
    (void)path;
    (void)text;
    return false;
  }
  virtual void Quit() { _quitRequested = true; }
  bool IsQuitRequested() const { return _quitRequested; }
  void ClearQuitRequest() { _quitRequested = false; }

 private:
  int _width = 1080;
  int _height = 1920;
  std::string _clipboard;
  std::string _lastUrl;
  std::string _languageCode = "en";
  bool _quitRequested = false;
};

// The application as the game sees it.
class Application {
 public:
  static bool IsEditor();
  static void SetEditor(bool editor);

  // Folder for the store, the screenshot and the kits' files; created on first use.
  // Resolution order: SetPersistentDataPath, the ZOBRIN_DATA_DIR environment variable,
  // $XDG_DATA_HOME/zobrin-run, ~/.local/share/zobrin-run.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  // The one folder of the data folder whose files may be handed to other apps (the score
  // screenshot); on Android the file provider serves this folder and nothing else, so the store
  // and the kits' files beside it stay private. Created when asked for.
  static std::string SharedFilesPath();
  static constexpr const char* kSharedFolderName = "share";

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
  // Asks the platform for another screen size (Platform::RequestScreenSize).
  static bool RequestScreenSize(int width, int height);
  static bool CaptureScreenshot(const std::string& path);
  static bool WaitForScreenshots(double seconds);
  static bool CanOfferFiles();
  static bool OfferFile(const std::string& path, const std::string& text);

  // The backend's platform; a default in-memory one exists until a backend installs its own.
  static Platform& GetPlatform();
  static void SetPlatform(std::shared_ptr<Platform> platform);

  // Forgets the data path override and the editor flag (the platform stays).
  static void ResetForTests();
};

}  // namespace engine
