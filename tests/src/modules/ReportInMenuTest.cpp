/*
 * Checks that the report adapter in the real menu scene is one object that lives on through trips
 * to the game and back. A fake client counts what the adapter does to it, which would reveal a
 * second start or a second adapter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneManager.hpp"
#include "src/constants/CGame.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/modules/external/UReport.hpp"
#include "tests/src/modules/FakeUserReportClient.hpp"
#include "tests/src/scenes/ScenesFixture.hpp"
#include "tests/support/Overrides.hpp"

namespace report_tests {
namespace {

using Modules::External::UReport;

// The adapter in the real menu scene, with the client scripted.
class ReportInMenuTest : public scenes_tests::ScenesTest {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    // Has to happen before StartApp, as the adapter starts with the menu scene.
    overrides.UseUserReport(client);
  }
  // Declared before the guard, so the guard is destroyed first and this reference is still held
  // while it restores.
  std::shared_ptr<FakeUserReportClient> client = std::make_shared<FakeUserReportClient>();
  testing_support::Overrides overrides;
};

TEST_F(ReportInMenuTest, OneAdapterOnTheRegistrysObjectStartsOnceAcrossMenuReturns) {
  StartApp();
  UReport* adapter = UReport::Instance();
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(&adapter->GetGameObject(), Named(Modules::Module::ObjectName));
  EXPECT_EQ(Modules::Module::GetReport(), adapter);
  EXPECT_FALSE(adapter->isSelfReporting);
  EXPECT_FALSE(adapter->sendEventsToAnalytic);

  for (int round = 0; round < 2; ++round) {
    Touch("Play");
    backend->Step(2, Frame);
    EXPECT_EQ(UReport::Instance(), adapter);
    Modules::Module::GetSceneLoader()->LoadMenu();
    backend->Step(2, Frame);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), Constants::CGame::SceneMenu);
    EXPECT_EQ(UReport::Instance(), adapter);
    EXPECT_EQ(Modules::Module::GetReport(), adapter);
  }
  // The menu has been loaded three times by now, at the start and once per round, but was
  // configured for only once.
  EXPECT_EQ(client->configurations.size(), 1u);
  EXPECT_EQ(client->posts.size(), 1u);
  // Still driven every frame.
  const int updates = client->updates;
  backend->Step(3, Frame);
  // Three frames give exactly three updates; a second live adapter would double them.
  EXPECT_EQ(client->updates, updates + 3);
}

}  // namespace
}  // namespace report_tests
