// The app's receiver end to end on the JVM: Java calls Broadcast.onReceive, its native method
// posts OnShareAppChosen, the next frame delivers it to the registry object.
#include <gtest/gtest.h>

#include <jni.h>

#include <filesystem>
#include <thread>

#include "engine/core/GameObject.hpp"
#include "engine/java/jni/EmbeddedJvm.hpp"
#include "engine/java/jni/JniBridge.hpp"
#include "engine/java/jni/ShareReceiverNatives.hpp"
#include "tests/support/java/BridgeHarness.hpp"
#include "tests/support/java/BridgeFixture.hpp"
#include "tests/support/java/JavaTestUtil.hpp"
#include "tests/support/EngineTest.hpp"

namespace java_tests {
namespace {

using engine::java::JniBridge;
using engine::java::LocalRef;

// Each test runs with a GameObject named Module that counts the messages it gets, a JVM harness,
// and a bridge whose current activity comes from a static method of the Java test activity.
class ShareReceiverTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setup.filesDir = std::filesystem::canonical(dir.Path()).string();
    setup.externalFilesDir = setup.filesDir;
    // The component is only borrowed through this pointer. The object's name has to match the one
    // given to RegisterShareReceiver, since messages are addressed by name.
    recorder = engine::GameObject::Create("Module")->AddComponent<RegistryRecorder>();
    harness = MakeJniHarness(setup);
    bridge = std::make_unique<JniBridge>(
        static_cast<JavaVM*>(TestJvm()),
        JniBridge::StaticMethodActivity("zobrin.jvmtest.TestActivity", "current", "()Landroid/app/Activity;"));
  }
  void TearDown() override {
    // Counted while the bridge still exists: a test that kept a local reference fails here.
    EXPECT_EQ(bridge->LiveLocalRefs(), 0);
    // The registered name can be read through a static function, so it is not tied to one bridge.
    // Setting it back to Module keeps a test that changed it from affecting the next one.
    bridge->RegisterShareReceiver("Module");
    bridge.reset();
    harness.reset();
    EngineTest::TearDown();
  }

  // Java delivers the broadcast: a new receiver object, onReceive(context, intent).
  void Receive() {
    LocalRef receiverClass = bridge->FindClass(JniBridge::ShareReceiverClass);
    LocalRef receiver = bridge->NewObject(receiverClass, "()V");
    LocalRef intentClass = bridge->FindClass("android.content.Intent");
    LocalRef intent = bridge->NewObject(intentClass, "()V");
    LocalRef activity = bridge->GetCurrentActivity();
    bridge->CallVoidMethod(receiver, "onReceive", "(Landroid/content/Context;Landroid/content/Intent;)V",
                           {activity, intent});
  }

  HarnessSetup setup;
  RegistryRecorder* recorder = nullptr;
  std::unique_ptr<BridgeHarness> harness;
  std::unique_ptr<JniBridge> bridge;
};

TEST_F(ShareReceiverTest, OnReceivePostsTheMessageForTheNextFrame) {
  Receive();
  EXPECT_EQ(recorder->calls, 0);
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
  // A second frame delivers nothing more, so the message is consumed once.
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
}

TEST_F(ShareReceiverTest, ChooserPickReachesTheReceiverThroughTheManifest) {
  testing_support::ShareOn(*bridge, "text", {}, "text/plain", "Share via");
  EXPECT_TRUE(harness->PickChooserTarget());
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
}

TEST_F(ShareReceiverTest, BroadcastOnAnotherThreadIsDeliveredOnTheMainThread) {
  // Android runs receivers on its UI thread, not on the game's.
  auto* vm = static_cast<JavaVM*>(TestJvm());
  bool delivered = false;
  std::thread ui([&] {
    JNIEnv* env = nullptr;
    // A native thread has no JNIEnv until it attaches. On failure the early return leaves
    // delivered false, which the assertion after the join reports.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
    JniBridge uiBridge(vm, JniBridge::StaticMethodActivity("zobrin.jvmtest.TestActivity", "current",
                                                           "()Landroid/app/Activity;"));
    {
      // The inner block ends before the detach, so these references are released while the
      // thread's JNIEnv is still valid.
      LocalRef receiverClass = uiBridge.FindClass(JniBridge::ShareReceiverClass);
      LocalRef receiver = uiBridge.NewObject(receiverClass, "()V");
      LocalRef activity = uiBridge.GetCurrentActivity();
      // The intent is null and the message is still expected, so the receiver cannot depend on it.
      uiBridge.CallVoidMethod(receiver, "onReceive", "(Landroid/content/Context;Landroid/content/Intent;)V",
                              {activity, nullptr});
      delivered = true;
    }
    vm->DetachCurrentThread();
  });
  // The join also makes the plain bool readable here without a race.
  ui.join();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(recorder->calls, 0);
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
}

TEST_F(ShareReceiverTest, ReportsGoToTheRegisteredObjectName) {
  auto* other = engine::GameObject::Create("Registry")->AddComponent<RegistryRecorder>();
  bridge->RegisterShareReceiver("Registry");
  EXPECT_EQ(engine::java::ShareReceiverNatives::RegistryObjectName(), "Registry");
  Receive();
  backend->Step();
  EXPECT_EQ(other->calls, 1);
  EXPECT_EQ(recorder->calls, 0);
}

TEST_F(ShareReceiverTest, WithoutTheNativeSideTheReceiverDoesNotCrash) {
  // As when the system starts the process only for the broadcast.
  bridge->UnregisterShareReceiver();
  // The report is dropped, not kept for later: after registering again, one more broadcast gives 1
  // call, not 2.
  EXPECT_NO_THROW(Receive());
  backend->Step();
  EXPECT_EQ(recorder->calls, 0);
  bridge->RegisterShareReceiver("Module");
  Receive();
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
}

}  // namespace
}  // namespace java_tests
