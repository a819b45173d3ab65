/*
 * Returns the process's JVM, creating it only when JNI reports none, which also covers a JVM
 * started by other code.
 */
#include "engine/java/jni/EmbeddedJvm.hpp"

#include <mutex>

#include "engine/java/JavaException.hpp"

namespace engine::java {

JavaVM* EmbeddedJvm::Get(const std::vector<std::string>& options) {
  static std::mutex mutex;
  // Held across both the check and the creation, so two threads cannot both find no JVM and try to
  // start one.
  std::lock_guard lock(mutex);
  JavaVM* existing = nullptr;
  jsize count = 0;
  if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) return existing;

  std::vector<JavaVMOption> jvmOptions(options.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    // JNI wants a non-const pointer; the strings stay owned by the caller's vector, which outlives
    // the creation call.
    jvmOptions[i].optionString = const_cast<char*>(options[i].c_str());
    jvmOptions[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(jvmOptions.size());
  args.options = jvmOptions.empty() ? nullptr : jvmOptions.data();
  // An option the JVM does not recognize makes creation fail instead of being dropped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK || !vm) {
    throw JavaException("java.lang.IllegalStateException", "JNI_CreateJavaVM failed: " + std::to_string(rc));
  }
  return vm;
}

}  // namespace engine::java
