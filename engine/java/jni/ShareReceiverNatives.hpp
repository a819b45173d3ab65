#pragma once
#include <jni.h>

#include <string>

namespace engine::java {

// The native side of the app's share receiver: nativeOnShareAppChosen() is bound with
// RegisterNatives (so it needs no exported symbol, which a static library could drop) and posts
// OnShareAppChosen to the registry object. It runs on the thread Android delivers the broadcast
// on; Messages::Post hands the report to the main thread.
class ShareReceiverNatives {
 public:
  // Throws JavaException when the class is missing or has no such native method.
  static void Register(JNIEnv* env, const std::string& slashClassName, std::string registryObjectName);
  static void Unregister(JNIEnv* env, const std::string& slashClassName);
  static std::string RegistryObjectName();
  // What the native method does.
  static void OnShareAppChosen();
};

}  // namespace engine::java
