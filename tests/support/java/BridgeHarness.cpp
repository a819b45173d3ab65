/*
 * Gives the tests two interchangeable device set-ups behind BridgeHarness, one around
 * DesktopBridge and one around a JniBridge that talks to an embedded JVM. Both constructors write
 * the setup's filesDir into the application's persistent data path, which is static state, so the
 * harness built last decides it. The desktop harness answers from what its own bridge recorded,
 * while the JNI harness asks static methods of Java test classes.
 */
#include "tests/support/java/BridgeHarness.hpp"

#include <optional>

#include "engine/core/Application.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/jni/EmbeddedJvm.hpp"
#include "engine/java/jni/JniBridge.hpp"

// The JVM leaks by design at exit. Set here as well as in the test's environment, so that the
// binary run by hand or by a runner that drops the environment still ends cleanly.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace java_tests {

using engine::java::DesktopBridge;
using engine::java::JniBridge;
using engine::java::LocalRef;

void* TestJvm() {
  // The class path macro must expand to a string literal, since it is joined to the option at
  // compile time. -Xcheck:jni makes the JVM check the arguments of JNI calls.
  return engine::java::EmbeddedJvm::Get({"-Djava.class.path=" ZOBRIN_JVM_CLASSPATH, "-Xcheck:jni"});
}

namespace {

class DesktopHarness : public BridgeHarness {
 public:
  explicit DesktopHarness(const HarnessSetup& setup)
      : _bridge(DesktopBridge::Options{setup.registryObjectName, setup.packageName, setup.sdkInt}) {
    engine::Application::SetPersistentDataPath(setup.filesDir);
    // The handler captures this, so the harness must stay at one address while the bridge can call
    // it. Each new request overwrites the one before.
    _bridge.SetChooserHandler([this](const engine::java::ChooserRequest& r) { _last = r; });
  }
  engine::java::IJavaBridge& Bridge() override { return _bridge; }
  LocalRef LastStartedIntent() override { return _bridge.LastStartedIntent(); }
  // With no chooser request yet, && stops before the dereference and the result is false. A pick
  // leaves _last set, so a second pick fires the same request again.
  bool PickChooserTarget() override { return _last && _bridge.FireChooserCallback(*_last); }

 private:
  DesktopBridge _bridge;
  std::optional<engine::java::ChooserRequest> _last;
};

class JniHarness : public BridgeHarness {
 public:
  explicit JniHarness(const HarnessSetup& setup)
      : _bridge(static_cast<JavaVM*>(TestJvm()),
                JniBridge::StaticMethodActivity("zobrin.jvmtest.TestActivity", "current", "()Landroid/app/Activity;")) {
    engine::Application::SetPersistentDataPath(setup.filesDir);
    {
      LocalRef host = _bridge.FindClass("zobrin.jvmtest.TestActivity");
      // The arguments must follow the signature: five strings, then the int (I) for sdkInt. The
      // inner block drops the host reference before the receiver is registered.
      _bridge.CallStaticVoidMethod(host, "install",
                                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                   "Ljava/lang/String;I)V",
                                   {setup.packageName, setup.filesDir, setup.externalFilesDir, ZOBRIN_ANDROID_MANIFEST,
                                    ZOBRIN_ANDROID_RES, setup.sdkInt});
    }
    _bridge.RegisterShareReceiver(setup.registryObjectName);
  }
  engine::java::IJavaBridge& Bridge() override { return _bridge; }
  LocalRef LastStartedIntent() override {
    LocalRef host = _bridge.FindClass("zobrin.jvmtest.TestActivity");
    return _bridge.CallStaticObjectMethod(host, "lastStarted", "()Landroid/content/Intent;");
  }
  bool PickChooserTarget() override {
    LocalRef driver = _bridge.FindClass("zobrin.jvmtest.ChooserDriver");
    LocalRef activity = _bridge.GetCurrentActivity();
    return _bridge.CallStaticBooleanMethod(driver, "pickTarget", "(Landroid/app/Activity;)Z", {activity});
  }
  JniBridge& Jni() { return _bridge; }

 private:
  JniBridge _bridge;
};

}  // namespace

std::unique_ptr<BridgeHarness> MakeDesktopHarness(const HarnessSetup& setup) {
  return std::make_unique<DesktopHarness>(setup);
}

std::unique_ptr<BridgeHarness> MakeJniHarness(const HarnessSetup& setup) { return std::make_unique<JniHarness>(setup); }

}  // namespace java_tests
