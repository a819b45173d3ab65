#pragma once
#include <functional>
#include <string>

#include "engine/backend/sdl/SdlHaptics.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/MemoryPlatform.hpp"

namespace engine {

// The platform services on SDL: the system clipboard, URLs handed to the system, the preferred
// locale's language, and screen capture through the backend. What it hands on is recorded in
// memory as well (the last URL, a clipboard text when the system's is empty).
// SdlPlatformNative.cpp holds the desktop's hand-offs; SdlPlatformWeb.cpp the browser's, where
// the clipboard is the page's (navigator.clipboard), URLs open in a new tab and files go to the
// share sheet.
class SdlPlatform : public MemoryPlatform {
 public:
  using Capture = std::function<bool(const std::string& path)>;
  using Resize = std::function<bool(int width, int height)>;
  // Without handOffUrls (an offscreen run) a URL is only recorded (LastOpenedURL), never handed
  // to the system: a headless run must not start a browser, nor make a controller rumble.
  SdlPlatform(Capture capture, bool handOffUrls, Resize resize = nullptr);

  void SetClipboardText(const std::string& text) override;
  std::string GetClipboardText() const override;
  // Only URLs with a scheme ("https:", "market:") are handed on, so that nothing else can
  // reach the system's opener as an option or a local path.
  bool OpenURL(const std::string& url) override;
  bool CaptureScreenshot(const std::string& path) override;
  bool WaitForScreenshots(double seconds) override { return !_captureWait || _captureWait(seconds); }
  void SetCaptureWait(std::function<bool(double seconds)> wait) { _captureWait = std::move(wait); }
  // Resizes the window through the backend; the new size arrives with the window's event.
  bool RequestScreenSize(int width, int height) override;
  // The browser's share sheet (navigator.share with the file) where it takes files, else a
  // download of the file. None on the desktop.
  bool CanOfferFiles() const override;
  bool OfferFile(const std::string& path, const std::string& text) override;
  // The system's own share sheet with a file: navigator.share, where the browser shares files
  // (a phone's). None on the desktop.
  bool CanShareToSystem() const override;
  bool ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                     std::function<void(ShareOutcome)> done) override;

  // Recorded, and felt through the device (SdlHaptics).
  void Vibrate(int milliseconds, float strength) override {
    MemoryPlatform::Vibrate(milliseconds, strength);
    _haptics.Play(milliseconds, strength);
  }
  SdlHaptics& Haptics() { return _haptics; }

  // Language of the first preferred locale, "en" when the system names none.
  static std::string PreferredLanguage();
  static bool HasUrlScheme(const std::string& url);

 private:
  // The URL, checked for a scheme, handed to the host's opener.
  bool HandOffUrl(const std::string& url);

  Capture _capture;
  std::function<bool(double)> _captureWait;
  bool _handOffUrls;
  Resize _resize;
  SdlHaptics _haptics;
};

}  // namespace engine
