#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JValue.hpp"
#include "engine/java/LocalRef.hpp"

namespace Modules::External {

// Android's sharing through the engine's Java bridge: an ACTION_SEND intent with a text and at
// most one attached file, wrapped in the system chooser and started from the game's activity.
// From SDK level 22 on the chooser reports the picked app to the app's receiver. Stateless: every
// Java reference is released before the call returns, newest first, on every path.
class Android {
 public:
  static bool Is22OrHigher();
  // filePaths: only the first entry is attached, when there is one and it is present.
  static void Share(const std::string& text, const std::vector<std::optional<std::string>>& filePaths,
                    const std::string& mimeType, const std::string& chooserTitle);

  static constexpr const char* ReceiverClassName = "com.quorvel.androidmodules.Broadcast";

 private:
  static int GetSdkInt();
  static engine::java::LocalRef GetIntentClass();
  // A new Intent made with the constructor of that descriptor.
  static engine::java::LocalRef GetIntentObject(const engine::java::LocalRef& intentClass,
                                                std::string_view constructorSignature = "()V",
                                                std::initializer_list<engine::java::JValue> args = {});
  static engine::java::LocalRef GetPendingIntentClass();
  static void AttachFile(const engine::java::LocalRef& intentClass, const engine::java::LocalRef& intent,
                         const engine::java::LocalRef& context, const std::string& path);
};

}  // namespace Modules::External
