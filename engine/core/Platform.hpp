#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

// What a backend provides to the game: the window's size, the clipboard, URLs, the system
// language, screen capture, handing files on, quitting. MemoryPlatform is the one that keeps
// everything in memory (headless runs, and before a backend installs its own).
class Platform {
 public:
  virtual ~Platform() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // Records the screen's pixel size; Application::OnScreenSizeChanged is the path to it.
  virtual void SetScreenSize(int width, int height) = 0;
  // Asks for another screen size (a window resized from outside, a rotation). A window backend
  // resizes its window and reports the new size when the window has it. False when the size
  // cannot be changed.
  virtual bool RequestScreenSize(int width, int height) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string GetClipboardText() const = 0;
  // Returns false when the URL could not be handed to the system.
  virtual bool OpenURL(const std::string& url) = 0;
  // The last URL the game asked to open, handed on or not.
  virtual const std::string& LastOpenedURL() const = 0;
  // ISO 639-1 code of the preferred system language ("en", "ru", ...).
  virtual std::string SystemLanguageCode() const = 0;
  virtual void SetSystemLanguageCode(std::string code) = 0;
  // Writes what the last frame showed into a JPEG file; false when nothing can be captured.
  virtual bool CaptureScreenshot(const std::string& path) = 0;
  // True once every capture asked for is written to its file, waiting up to `seconds` for it
  // (a capture may be encoded and written after the frame that asked).
  virtual bool WaitForScreenshots(double seconds) = 0;
  // Whether OfferFile can hand a file to the user (the browser: its share sheet or a download).
  virtual bool CanOfferFiles() const = 0;
  // Hands the file, with a text to go with it, to the user outside the app; false when it
  // cannot be done here or the file cannot be read.
  virtual bool OfferFile(const std::string& path, const std::string& text) = 0;
  // How a system share sheet ended: a target was picked, the player dismissed it, or it could
  // not be shown after all.
  enum class ShareOutcome { Picked, Dismissed, Failed };
  // Whether ShareToSystem can open the system's own share sheet with a file (a phone's browser).
  virtual bool CanShareToSystem() const = 0;
  // Opens the system's share sheet with the text and the file, if any; `done` gets the outcome
  // in a later frame step. False when the sheet cannot be opened (`done` is then never called).
  virtual bool ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                             std::function<void(ShareOutcome)> done) = 0;
  // A vibration of `milliseconds` at `strength` (0 to 1): the device's vibrator, a controller's
  // rumble, or nothing. Every request is counted, on every platform, so a scripted run sees them.
  virtual void Vibrate(int milliseconds, float strength) = 0;
  virtual long long VibrationCount() const = 0;
  virtual int LastVibrationMs() const = 0;
  virtual void Quit() = 0;
  virtual bool IsQuitRequested() const = 0;
  virtual void ClearQuitRequest() = 0;
};

}  // namespace engine
