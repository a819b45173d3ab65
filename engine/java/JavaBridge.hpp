#pragma once
#include <memory>

#include "engine/java/IJavaBridge.hpp"

namespace engine::java {

// The process-wide bridge the game uses: the JNI bridge on Android, the desktop model elsewhere.
// The app installs it at start; the test harness's teardown removes it.
class JavaBridge {
 public:
  // Throws JavaException (java.lang.IllegalStateException) when none is installed.
  static IJavaBridge& Current();
  static bool HasCurrent();
  static void SetCurrent(std::shared_ptr<IJavaBridge> bridge);
};

}  // namespace engine::java
