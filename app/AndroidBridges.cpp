/*
 * Tries two independent set-ups in turn, the sharing bridge and then the HTTP client, so that a
 * JavaException from the first still lets the second run.
 */
#include "app/AndroidBridges.hpp"

#include <SDL_system.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/java/JavaException.hpp"
#include "engine/java/jni/JniBridge.hpp"
#include "kits/http/JavaHttpClient.hpp"
#include "src/modules/Module.hpp"

namespace app {

void InstallAndroidBridges() {
  try {
    engine::java::JavaBridge::SetCurrent(engine::java::JniBridge::ForAndroid(Modules::Module::ObjectName));
  } catch (const engine::java::JavaException& e) {
    engine::Log::Error(std::string("Android: no Java bridge (") + e.what() + "); sharing is off");
  }
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  JavaVM* vm = nullptr;
  // Stands as the reason when env is null or GetJavaVM fails: the || chain then stops before
  // Install is handed this string.
  std::string error = "SDL gave no JNI environment";
  if (!env || env->GetJavaVM(&vm) != JNI_OK || !kits::http::JavaHttpClient::Install(vm, error)) {
    engine::Log::Error("Android: no HTTP client (" + error + "); the kits stay offline");
  }
}

}  // namespace app
