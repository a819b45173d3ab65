/*
 * Checks that the Overrides guard puts fakes in place of the outside services, the audio output
 * and the settings while it lives, and that the product's own ones are back once it is destroyed.
 * The inner block is the lifetime of the guard: the first half looks at the fakes inside it, the
 * second at what the same accessors return afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.hpp"
#include "kits/ads/HouseAdsClient.hpp"
#include "kits/analytics/AnalyticsClient.hpp"
#include "engine/core/Application.hpp"
#include "kits/remote_config/RemoteConfigClient.hpp"
#include "kits/user_report/UserReportClient.hpp"
#include "tests/src/modules/FakeAdsClient.hpp"
#include "tests/src/modules/FakeUserReportClient.hpp"
#include "tests/support/FakeRemoteConfig.hpp"
#include "tests/support/RecordingAnalytics.hpp"
#include "tests/src/modules/ServicesTest.hpp"
#include "tests/support/Overrides.hpp"

namespace services_tests {
namespace {

using Modules::External::AdsClientProvider;
using Modules::External::KitClients;

TEST(OverridesTest, EverySeamIsTheProductsOwnAgainOnceTheGuardIsGone) {
  testing_support::TempDir dir;
  // No fixture runs here, so the test sets this global path itself and resets the application
  // state at the end.
  engine::Application::SetPersistentDataPath(dir.Path());
  auto remote = std::make_shared<testing_support::FakeRemoteConfig>();
  auto analytics = std::make_shared<testing_support::RecordingAnalytics>();
  auto ads = std::make_shared<ads_tests::FakeAdsClient>();
  auto report = std::make_shared<report_tests::FakeUserReportClient>();
  // Passed on as a raw pointer, so it is declared outside the block to outlive the guard that uses
  // it.
  RecordingAudioOutput audio;
  {
    testing_support::Overrides overrides;
    overrides.UseRemoteConfig(remote);
    overrides.UseAnalytics(analytics);
    overrides.UseAds(ads);
    overrides.UseUserReport(report);
    overrides.UseAudioOutput(&audio);
    Settings::DeploymentSettings settings;
    settings.adGameId = "test-only";
    overrides.UseSettings(settings);
    EXPECT_EQ(&KitClients::RemoteConfig(), remote.get());
    // The analytics client comes wrapped (the run's event log), so it is told by where an event goes.
    KitClients::Analytics().CustomEvent("probe", {});
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(AdsClientProvider::Get(), ads);
    EXPECT_EQ(KitClients::UserReport(), report);
    EXPECT_EQ(engine::AudioSource::Output(), &audio);
    EXPECT_EQ(Settings::DeploymentSettings::Current().adGameId, "test-only");
  }
  // A fake is of another class, so the cast would give null for it. The same test by type serves
  // for ads and reports below.
  EXPECT_NE(dynamic_cast<kits::remote_config::RemoteConfigClient*>(&KitClients::RemoteConfig()), nullptr);
  KitClients::Analytics().CustomEvent("probe", {});
  // Still the one event from inside the block: the second probe went elsewhere.
  EXPECT_EQ(analytics->events.size(), 1u) << "the fake still gets events after the guard went";
  EXPECT_NE(std::dynamic_pointer_cast<kits::ads::HouseAdsClient>(AdsClientProvider::Get()), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<kits::user_report::UserReportClient>(KitClients::UserReport()), nullptr);
  EXPECT_EQ(engine::AudioSource::Output(), nullptr);
  EXPECT_EQ(Settings::DeploymentSettings::Current(), Settings::DeploymentSettings{});
  // The real clients made here go with the guard's next restore.
  testing_support::Overrides::Restore();
  engine::Application::ResetForTests();
}

}  // namespace
}  // namespace services_tests
