#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/java/IJavaBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "src/modules/external/Android.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/java/BridgeHarness.hpp"
#include "tests/support/java/JavaTestUtil.hpp"

namespace testing_support {

// The game's share (Android::Share) run on this bridge, installed as the process's current one
// for the call.
inline void ShareOn(engine::java::IJavaBridge& bridge, const std::string& text,
                    const std::vector<std::optional<std::string>>& filePaths, const std::string& mimeType,
                    const std::string& chooserTitle) {
  struct Uninstall {
    ~Uninstall() { engine::java::JavaBridge::SetCurrent(nullptr); }
  } uninstall;
  engine::java::JavaBridge::SetCurrent(
      std::shared_ptr<engine::java::IJavaBridge>(&bridge, [](engine::java::IJavaBridge*) {}));
  Modules::External::Android::Share(text, filePaths, mimeType, chooserTitle);
}

// Every reference of `trace` is released, each release being of the newest live one.
inline void ExpectReleasedNewestFirst(const std::vector<engine::java::RefEvent>& trace) {
  std::vector<std::uint64_t> live;
  for (const auto& e : trace) {
    if (e.acquired) {
      live.push_back(e.serial);
    } else {
      ASSERT_FALSE(live.empty()) << "released more than acquired";
      EXPECT_EQ(e.serial, live.back()) << "released out of order";
      live.pop_back();
    }
  }
  EXPECT_TRUE(live.empty());
}

// A suite over one of the two bridges (the parameter: the desktop model or JNI on the embedded
// JVM), installed as the process's current bridge, with the device around it, a recorder as the
// registry object and readers of what the last share started. Every test ends with no local
// reference left.
class BridgeFixture : public EngineTest, public ::testing::WithParamInterface<java_tests::Impl> {
 protected:
  using LocalRef = engine::java::LocalRef;

  void SetUp() override {
    EngineTest::SetUp();
    setup.filesDir = std::filesystem::canonical(dir.Path()).string();
    setup.externalFilesDir = std::filesystem::canonical(external.Path()).string();
    recorder = engine::GameObject::Create(setup.registryObjectName)->AddComponent<java_tests::RegistryRecorder>();
    Make();
  }
  void TearDown() override {
    if (harness) {
      EXPECT_EQ(jni().LiveLocalRefs(), 0);
    }
    Drop();
    EngineTest::TearDown();
  }

  void Make() {
    harness = GetParam().make(setup);
    // The game reaches the bridge as the process's current one; the harness owns it.
    engine::java::JavaBridge::SetCurrent(
        std::shared_ptr<engine::java::IJavaBridge>(&harness->Bridge(), [](engine::java::IJavaBridge*) {}));
  }
  void Drop() {
    engine::java::JavaBridge::SetCurrent(nullptr);
    harness.reset();
  }
  // Another device: same app and folders, this SDK level.
  void UseSdk(int sdk) {
    Drop();
    setup.sdkInt = sdk;
    Make();
  }
  engine::java::IJavaBridge& jni() { return harness->Bridge(); }

  // A file in the folder the provider serves.
  std::string SharedDir() const { return setup.filesDir + "/share"; }
  std::string WriteFile(const std::string& name) {
    std::filesystem::create_directories(SharedDir());
    const std::string path = SharedDir() + "/" + name;
    std::ofstream(path) << "jpeg";
    return path;
  }

  // The chooser last started and the share intent inside it.
  struct Started {
    LocalRef chooser;
    LocalRef target;
  };
  Started LastShare() {
    Started s;
    s.chooser = harness->LastStartedIntent();
    if (s.chooser) s.target = java_tests::ParcelableExtra(jni(), s.chooser, java_tests::ExtraIntent);
    return s;
  }
  int Flags(const LocalRef& intent) { return jni().CallIntMethod(intent, "getFlags", "()I"); }
  bool HasExtra(const LocalRef& intent, const char* key) {
    return jni().CallBooleanMethod(intent, "hasExtra", "(Ljava/lang/String;)Z", {key});
  }
  // The attached content URI; empty when nothing is attached.
  std::string Stream(const LocalRef& intent) {
    LocalRef uri = java_tests::ParcelableExtra(jni(), intent, java_tests::ExtraStream);
    return uri ? jni().ToString(uri) : std::string();
  }
  int PendingFlags(const LocalRef& chooser) {
    LocalRef sender = java_tests::ParcelableExtra(jni(), chooser, java_tests::ExtraSender);
    LocalRef pending = jni().CallObjectMethod(sender, "getPendingIntent", "()Landroid/app/PendingIntent;");
    return jni().CallIntMethod(pending, "getFlags", "()I");
  }

  TempDir external;
  java_tests::HarnessSetup setup;
  java_tests::RegistryRecorder* recorder = nullptr;
  std::unique_ptr<java_tests::BridgeHarness> harness;
};

}  // namespace testing_support
