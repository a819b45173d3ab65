// What only the desktop model does: the share overlay's request, the fired callback, the
// game-owned registry name, the process-wide current bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "tests/support/java/BridgeFixture.hpp"
#include "tests/support/java/JavaTestUtil.hpp"
#include "tests/support/EngineTest.hpp"

namespace java_tests {
namespace {

using engine::java::ChooserRequest;
using engine::java::DesktopBridge;
using engine::java::JavaException;
using engine::java::LocalRef;

// Joins a desktop bridge to a running engine: shares end up in requests through the chooser
// handler, and fired callbacks reach the recorder on the "Module" object.
class DesktopBridgeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Comes first, since the steps after it create a game object and use the temporary folder.
    EngineTest::SetUp();
    engine::Application::SetPersistentDataPath(dir.Path());
    recorder = engine::GameObject::Create("Module")->AddComponent<RegistryRecorder>();
    bridge.SetRegistryObjectName("Module");
    bridge.SetChooserHandler([this](const ChooserRequest& r) { requests.push_back(r); });
  }
  void TearDown() override {
    // Checked at the end of each test, so a reference leaked by any share fails the test that
    // leaked it.
    EXPECT_EQ(bridge.LiveLocalRefs(), 0);
    EngineTest::TearDown();
  }

  DesktopBridge bridge;
  RegistryRecorder* recorder = nullptr;
  std::vector<ChooserRequest> requests;
};

TEST_F(DesktopBridgeTest, DefaultsToSdk30AndTheAppsPackage) {
  // A bridge of its own, because SetUp has already given the fixture's one a registry name.
  DesktopBridge fresh;
  EXPECT_EQ(fresh.SdkInt(), 30);
  EXPECT_EQ(fresh.PackageName(), "com.quorvel.zobrinrun");
  EXPECT_TRUE(fresh.RegistryObjectName().empty());
}

TEST_F(DesktopBridgeTest, ChooserRequestCarriesWhatWasShared) {
  const std::string shot = engine::Application::SharedFilesPath() + "/share_screenshot.jpg";
  std::ofstream(shot) << "jpeg";
  testing_support::ShareOn(bridge, "Мой рекорд 😀", {shot}, "image/*", "Поделиться");
  ASSERT_EQ(requests.size(), 1u);
  const ChooserRequest& r = requests[0];
  EXPECT_EQ(r.title, "Поделиться");
  EXPECT_EQ(r.text, "Мой рекорд 😀");
  EXPECT_EQ(r.mimeType, "image/*");
  // The path comes back with links resolved, so the expected one is made canonical too; a
  // temporary folder may itself be reached through a link.
  EXPECT_EQ(r.filePath, std::filesystem::canonical(shot).string());
  EXPECT_TRUE(r.hasIntentSender);
  EXPECT_EQ(bridge.StartedActivityCount(), 1);

  // A share without a file: the request still arrives, with filePath empty and an id of its own.
  testing_support::ShareOn(bridge, "text only", {std::nullopt}, "text/plain", "t");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[1].filePath);
  EXPECT_NE(requests[1].id, requests[0].id);
}

TEST_F(DesktopBridgeTest, FiringTheCallbackPostsToTheRegistryObject) {
  testing_support::ShareOn(bridge, "text", {}, "text/plain", "t");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(bridge.FireChooserCallback(requests[0]));
  // The call is checked only after a step, which gives the posted message a frame to be delivered
  // in.
  backend->Step();
  EXPECT_EQ(recorder->calls, 1);
}

TEST_F(DesktopBridgeTest, OldSystemChooserReportsNothing) {
  // The chooser that reports back through an IntentSender came with API level 22, so at 21 the
  // request carries none and firing it returns false.
  bridge.SetSdkInt(21);
  testing_support::ShareOn(bridge, "text", {}, "text/plain", "t");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].hasIntentSender);
  EXPECT_FALSE(bridge.FireChooserCallback(requests[0]));
  backend->Step();
  EXPECT_EQ(recorder->calls, 0);
}

TEST_F(DesktopBridgeTest, TheRegistryNameBelongsToTheGame) {
  auto* other = engine::GameObject::Create("Registry")->AddComponent<RegistryRecorder>();
  bridge.SetRegistryObjectName("Registry");
  testing_support::ShareOn(bridge, "text", {}, "text/plain", "t");
  ASSERT_TRUE(bridge.FireChooserCallback(requests.at(0)));
  backend->Step();
  EXPECT_EQ(other->calls, 1);
  EXPECT_EQ(recorder->calls, 0);

  // The same request is fired again with the name now empty. It no longer reaches "Registry", so
  // the name is looked up when the callback fires and is not stored in the request.
  bridge.SetRegistryObjectName("");
  bridge.FireChooserCallback(requests.at(0));
  backend->Step();
  EXPECT_EQ(other->calls, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no registry object name"), 1);
}

TEST_F(DesktopBridgeTest, WithoutHandlerTheChooserOnlyWarns) {
  bridge.SetChooserHandler(nullptr);
  testing_support::ShareOn(bridge, "text", {}, "text/plain", "Share via");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No share chooser is available"), 1);
  // The activity counts as started even though nobody showed a chooser.
  EXPECT_EQ(bridge.StartedActivityCount(), 1);
}

TEST_F(DesktopBridgeTest, ProviderRootFollowsThePersistentDataPath) {
  testing_support::TempDir other;
  std::filesystem::create_directories(dir.File("share"));
  std::filesystem::create_directories(other.File("share"));
  const std::string before = dir.File("share/a.jpg");
  const std::string after = other.File("share/a.jpg");
  // Reads the newest request, so it depends on each share adding one even when the file is
  // refused; otherwise back() would be the answer to an earlier share.
  auto served = [&](const std::string& path) {
    testing_support::ShareOn(bridge, "t", {path}, "image/*", "t");
    return requests.back().filePath.has_value();
  };
  EXPECT_TRUE(served(before));
  EXPECT_FALSE(served(after));
  engine::Application::SetPersistentDataPath(other.Path());
  // The very path that was served two checks earlier: moving the data path must withdraw the old
  // root as well as add the new one.
  EXPECT_FALSE(served(before));
  EXPECT_TRUE(served(after));
}

TEST(JavaBridgeCurrent, InstalledByTheAppAndRemovedByTeardown) {
  // This test has no fixture, so it first clears whatever bridge an earlier test may have left
  // installed.
  engine::Lifetime::TeardownAll();
  EXPECT_FALSE(engine::java::JavaBridge::HasCurrent());
  try {
    engine::java::JavaBridge::Current();
    FAIL() << "no bridge expected";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.IllegalStateException");
  }
  // The local pointer keeps the bridge alive through the teardown, so the same object can be
  // installed a second time below.
  auto desktop = std::make_shared<DesktopBridge>();
  engine::java::JavaBridge::SetCurrent(desktop);
  EXPECT_EQ(&engine::java::JavaBridge::Current(), desktop.get());
  engine::Lifetime::TeardownAll();
  EXPECT_FALSE(engine::java::JavaBridge::HasCurrent());
  engine::java::JavaBridge::SetCurrent(desktop);  // installable again after a restart
  EXPECT_TRUE(engine::java::JavaBridge::HasCurrent());
  // The current bridge is process-wide; removing it leaves nothing behind for later tests.
  engine::java::JavaBridge::SetCurrent(nullptr);
}

}  // namespace
}  // namespace java_tests
