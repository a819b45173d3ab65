/*
 * Turns a call of a Java class's native method into a message for a named scene object. Register
 * stores the object name and binds the method; each later call from Java reads the name back and
 * posts to it. The name is one string for the whole process, behind a mutex because Java may call
 * on another thread than the one that registered.
 */
#include "engine/java/jni/ShareReceiverNatives.hpp"

#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/core/Messages.hpp"
#include "engine/java/JavaException.hpp"

namespace engine::java {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::string& Name() {
  static std::string name;
  return name;
}

void JNICALL NativeOnShareAppChosen(JNIEnv*, jclass) {
  // No C++ exception may cross into Java.
  try {
    ShareReceiverNatives::OnShareAppChosen();
  } catch (...) {
  }
}

// Clears the pending exception and throws it as ours (its message is not needed here).
[[noreturn]] void Fail(JNIEnv* env, const char* javaClass, const std::string& message) {
  env->ExceptionClear();
  throw JavaException(javaClass, message);
}

}  // namespace

void ShareReceiverNatives::Register(JNIEnv* env, const std::string& slashClassName, std::string registryObjectName) {
  jclass cls = env->FindClass(slashClassName.c_str());
  if (!cls || env->ExceptionCheck()) Fail(env, "java.lang.NoClassDefFoundError", slashClassName);
  {
    // Stored before the binding below, so a report that arrives as soon as the method is bound
    // already finds its target.
    std::lock_guard lock(Mutex());
    Name() = std::move(registryObjectName);
  }
  JNINativeMethod method{const_cast<char*>("nativeOnShareAppChosen"), const_cast<char*>("()V"),
                         reinterpret_cast<void*>(&NativeOnShareAppChosen)};
  const jint rc = env->RegisterNatives(cls, &method, 1);
  // Released before the check because Fail throws; JNI allows DeleteLocalRef while an exception is
  // pending.
  env->DeleteLocalRef(cls);
  if (rc != JNI_OK || env->ExceptionCheck()) {
    Fail(env, "java.lang.NoSuchMethodError", slashClassName + ".nativeOnShareAppChosen()V");
  }
}

// Removes only the binding: the stored name stays until the next Register replaces it.
void ShareReceiverNatives::Unregister(JNIEnv* env, const std::string& slashClassName) {
  jclass cls = env->FindClass(slashClassName.c_str());
  if (!cls || env->ExceptionCheck()) Fail(env, "java.lang.NoClassDefFoundError", slashClassName);
  env->UnregisterNatives(cls);
  env->DeleteLocalRef(cls);
  if (env->ExceptionCheck()) Fail(env, "java.lang.Throwable", "UnregisterNatives");
}

std::string ShareReceiverNatives::RegistryObjectName() {
  std::lock_guard lock(Mutex());
  return Name();
}

void ShareReceiverNatives::OnShareAppChosen() {
  // A copy, so the mutex is no longer held during Post.
  const std::string name = RegistryObjectName();
  if (name.empty()) {
    Log::Warning("Share receiver: no registry object name set; OnShareAppChosen dropped");
    return;
  }
  Messages::Post(name, "OnShareAppChosen");
}

}  // namespace engine::java
