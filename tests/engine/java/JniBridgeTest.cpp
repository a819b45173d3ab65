// What only real JNI can show: attached threads, Java's own exceptions and strings, the device's
// second provider root.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/core/GameObject.hpp"
#include "tests/support/java/BridgeHarness.hpp"
#include "tests/support/java/JavaTestUtil.hpp"
#include "tests/support/EngineTest.hpp"

namespace java_tests {
namespace {

using engine::java::JavaException;
using engine::java::LocalRef;

// Runs the JNI bridge inside a started engine, with one temporary folder as the app's files folder
// and a second as its external one.
class JniBridgeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Both folders are made canonical, so paths built from them match what link resolution yields.
    setup.filesDir = std::filesystem::canonical(dir.Path()).string();
    setup.externalFilesDir = std::filesystem::canonical(external.Path()).string();
    harness = MakeJniHarness(setup);
  }
  void TearDown() override {
    EXPECT_EQ(jni().LiveLocalRefs(), 0);
    // The bridge belongs to the harness, so the reference count is read before this line, and the
    // harness goes before the engine does.
    harness.reset();
    EngineTest::TearDown();
  }
  engine::java::IJavaBridge& jni() { return harness->Bridge(); }

  testing_support::TempDir external;
  HarnessSetup setup;
  std::unique_ptr<BridgeHarness> harness;
};

TEST_F(JniBridgeTest, JavaExceptionKeepsClassAndMessageAndIsCleared) {
  LocalRef integer = jni().FindClass("java.lang.Integer");
  try {
    jni().CallStaticIntMethod(integer, "parseInt", "(Ljava/lang/String;)I", {"x"});
    FAIL() << "parsed";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.NumberFormatException");
    // The message is Java's own text, without the class name in front.
    EXPECT_EQ(e.Message(), "For input string: \"x\"");
  }
  // JNI allows hardly any calls while an exception is pending, so this success shows that the
  // first one was cleared.
  EXPECT_EQ(jni().CallStaticIntMethod(integer, "parseInt", "(Ljava/lang/String;)I", {"42"}), 42);
}

TEST_F(JniBridgeTest, StringsReachJavaAsUtf16) {
  LocalRef s = jni().NewString("😀я");
  EXPECT_EQ(jni().CallIntMethod(s, "length", "()I"), 3);  // a surrogate pair and one BMP character
  EXPECT_EQ(jni().CallIntMethod(s, "codePointAt", "(I)I", {0}), 0x1F600);
  // Java counts in UTF-16 units: the emoji fills 0 and 1, so "я" stands at 2.
  EXPECT_EQ(jni().CallIntMethod(s, "codePointAt", "(I)I", {2}), 0x44F);
}

TEST_F(JniBridgeTest, ExternalFilesFolderIsServedToo) {
  LocalRef provider = jni().FindClass("androidx.core.content.FileProvider");
  LocalRef fileClass = jni().FindClass("java.io.File");
  LocalRef file = jni().NewObject(fileClass, "(Ljava/lang/String;)V", {setup.externalFilesDir + "/share/shot.jpg"});
  LocalRef activity = jni().GetCurrentActivity();
  LocalRef uri = jni().CallStaticObjectMethod(
      provider, "getUriForFile", "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;",
      {activity, setup.packageName + ".provider", file});
  // Files under the external root get the segment "external_share" instead of "share", which keeps
  // the two roots apart.
  EXPECT_EQ(jni().ToString(uri), "content://com.quorvel.zobrinrun.provider/external_share/shot.jpg");
}

TEST_F(JniBridgeTest, CallsFromAThreadNotAttachedToTheJvmFail) {
  std::string javaClass;
  std::thread worker([&] {
    // The catch has to be inside the thread: an exception leaving its function would end the whole
    // process.
    try {
      LocalRef c = jni().FindClass("android.content.Intent");
    } catch (const JavaException& e) {
      javaClass = e.JavaClass();
    }
  });
  // After the join the worker is done writing javaClass, so it can be read without a lock.
  worker.join();
  EXPECT_EQ(javaClass, "java.lang.IllegalStateException");
}

TEST_F(JniBridgeTest, ReferencesOfAnotherBridgeAreRefused) {
  // Uses the same setup values, so the two bridges differ in themselves and not in their
  // configuration.
  HarnessSetup other = setup;
  auto second = MakeDesktopHarness(other);
  // Declared after second, so it is released while the bridge it came from still exists.
  LocalRef foreign = second->Bridge().FindClass("android.content.Intent");
  try {
    LocalRef i = jni().NewObject(foreign, "()V");
    FAIL() << "accepted";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.IllegalArgumentException");
  }
}

}  // namespace
}  // namespace java_tests
