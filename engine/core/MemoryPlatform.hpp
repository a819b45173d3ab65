#pragma once
#include <string>

#include "engine/core/Platform.hpp"

namespace engine {

// The platform kept in memory: the size, the clipboard, the last URL, the language code, the
// vibrations and the quit request are only recorded, nothing is captured and no file can be offered. Headless runs
// use it as it is; a real platform builds on it for what it records as well (SdlPlatform).
class MemoryPlatform : public Platform {
 public:
  int ScreenWidth() const override { return _width; }
  int ScreenHeight() const override { return _height; }
  void SetScreenSize(int width, int height) override {
    _width = width;
    _height = height;
  }
  // The size changes at once.
  bool RequestScreenSize(int width, int height) override;
  void SetClipboardText(const std::string& text) override { _clipboard = text; }
  std::string GetClipboardText() const override { return _clipboard; }
  bool OpenURL(const std::string& url) override {
    _lastUrl = url;
    return true;
  }
  const std::string& LastOpenedURL() const override { return _lastUrl; }
  std::string SystemLanguageCode() const override { return _languageCode; }
  void SetSystemLanguageCode(std::string code) override { _languageCode = std::move(code); }
  bool CaptureScreenshot(const std::string& path) override;
  // Nothing is captured here, so nothing is left to write.
  bool WaitForScreenshots(double) override { return true; }
  bool CanOfferFiles() const override { return false; }
  bool OfferFile(const std::string& path, const std::string& text) override {
    (void)path;
    (void)text;
    return false;
  }
  bool CanShareToSystem() const override { return false; }
  bool ShareToSystem(const std::string& text, const std::optional<std::string>& path,
                     std::function<void(ShareOutcome)> done) override {
    (void)text;
    (void)path;
    (void)done;
    return false;
  }
  void Vibrate(int milliseconds, float strength) override {
    (void)strength;
    ++_vibrations;
    _lastVibrationMs = milliseconds;
  }
  long long VibrationCount() const override { return _vibrations; }
  int LastVibrationMs() const override { return _lastVibrationMs; }
  void Quit() override { _quitRequested = true; }
  bool IsQuitRequested() const override { return _quitRequested; }
  void ClearQuitRequest() override { _quitRequested = false; }

 private:
  int _width = 1080;
  int _height = 1920;
  std::string _clipboard;
  std::string _lastUrl;
  std::string _languageCode = "en";
  bool _quitRequested = false;
  long long _vibrations = 0;
  int _lastVibrationMs = 0;
};

}  // namespace engine
