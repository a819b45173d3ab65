#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine::java {

// What the desktop share chooser shows: one started chooser intent, taken apart.
struct ChooserRequest {
  // Identifies the chooser for DesktopBridge::FireChooserCallback.
  std::uint64_t id = 0;
  std::string title;
  std::string text;
  std::string mimeType;
  // Canonical path of the attached file, when the intent carries a stream from the file provider.
  std::optional<std::string> filePath;
  // The chooser reports the picked target to the app (created with an IntentSender).
  bool hasIntentSender = false;
};

}  // namespace engine::java
