#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/java/IJavaBridge.hpp"

namespace java_tests {

struct ShareOutcome {
  bool attached = false;
  std::string attachFailure;  // Java class of the failure that turned the share into plain text
};

// The Android share sequence run through the bridge, every reference in the narrowest scope:
// a SEND intent with the text, optionally the first file as a content URI (guarded: a failure
// makes it a plain-text share), the chooser with the receiver's IntentSender on SDK 22 and later,
// started from the activity.
ShareOutcome Share(engine::java::IJavaBridge& jni, const std::string& text,
                   const std::vector<std::optional<std::string>>& filePaths, const std::string& mimeType,
                   const std::string& chooserTitle);

}  // namespace java_tests
