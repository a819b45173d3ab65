#pragma once
#include <jni.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/java/IJavaBridge.hpp"

namespace engine::java {

// The Java bridge over real JNI. Every JNI call is followed by an exception check; a pending Java
// exception is cleared and thrown as JavaException. All local references it creates, its own
// temporaries included, go through LocalRef. Used on the thread that created it (the main thread),
// which must be attached to the JVM.
class JniBridge final : public IJavaBridge {
 public:
  // Produces the activity that hosts the game as a new local reference (or null).
  using ActivitySource = std::function<jobject(JNIEnv*)>;

  static constexpr const char* ShareReceiverClass = "com.quorvel.androidmodules.Broadcast";

  JniBridge(JavaVM* vm, ActivitySource activity);
  ~JniBridge() override;

  // An activity source that calls a static method, e.g. ("zobrin.jvmtest.TestActivity",
  // "current", "()Landroid/app/Activity;").
  static ActivitySource StaticMethodActivity(const std::string& className, std::string method, std::string signature);

#ifdef __ANDROID__
  // The bridge of the running app: SDL's JVM and activity, with the share receiver bound.
  static std::shared_ptr<JniBridge> ForAndroid(std::string registryObjectName);
#endif

  // Binds the receiver's native nativeOnShareAppChosen(): from then on each report it gets posts
  // OnShareAppChosen to the named scene object, on the next frame.
  void RegisterShareReceiver(std::string registryObjectName, std::string_view receiverClass = ShareReceiverClass);
  void UnregisterShareReceiver(std::string_view receiverClass = ShareReceiverClass);

  // The calling thread's environment; throws when the thread is not attached.
  JNIEnv* Env() const;

 protected:
  void* DoFindClass(const std::string& slashName) override;
  Result DoCall(CallKind kind, void* target, const std::string& name, const std::string& signature,
                const MethodSignature& parsed, const std::vector<Arg>& args) override;
  int DoGetStaticIntField(void* cls, const std::string& name) override;
  void DoSetStaticIntField(void* cls, const std::string& name, int value) override;
  void* DoGetStaticObjectField(void* cls, const std::string& name, const std::string& signature) override;
  void* DoNewString(std::u16string_view text) override;
  std::u16string DoGetString(void* string) override;
  bool DoIsInstanceOf(void* object, const std::string& slashClassName) override;
  void* DoGetCurrentActivity() override;
  void DoDeleteLocalRef(void* handle) noexcept override;

 private:
  // Throws the pending Java exception, if any, as a JavaException.
  void CheckException(JNIEnv* env);
  [[noreturn]] void ThrowPending(JNIEnv* env, const char* fallbackClass, const std::string& fallbackMessage);
  std::string StringOf(JNIEnv* env, jstring string);

  JavaVM* _vm;
  ActivitySource _activity;
  jclass _classClass = nullptr;   // global
  jclass _stringClass = nullptr;  // global
  jmethodID _classGetName = nullptr;
  jmethodID _throwableGetMessage = nullptr;
};

}  // namespace engine::java
