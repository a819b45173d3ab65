/*
 * Runs the real remote settings and analytics clients over HTTPS against a server in the test
 * process. SetUp starts the server and points the deployment settings at it; the tests then reach
 * the services through Module without loading a scene. Requests are handled on the server's own
 * threads, so the tests poll for results, and the collected bodies are shared under a mutex.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "src/modules/Module.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace services_tests {
namespace {

using Modules::Module;
using nlohmann::json;

// The real clients, made from the deployment settings, against a local HTTPS server that serves
// the remote settings document and collects events.
class KitWiringTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Serves just two values, so the tests can also see that settings absent from the document
    // keep their defaults.
    server.Server().Get("/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ad_show_game_overs": 9, "share_game_remove_ads": true})", "application/json");
    });
    server.Server().Post("/batch/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      bodies.push_back(req.body);
      res.status = 200;
    });
    server.Start();
    Settings::DeploymentSettings settings;
    settings.remoteSettingsUrl = server.Url("/config");
    settings.analyticsHost = server.Url("");
    settings.analyticsApiKey = "phc_wiring";
    // The server uses a certificate made for the test, which the clients can verify only with this
    // authority file.
    settings.caFile = certificates.CaFile();
    overrides.UseSettings(settings);
  }
  // Returns a copy taken under the lock, so callers can parse at leisure while more requests
  // arrive.
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mutex);
    return bodies;
  }

  // Members are constructed in the order declared, and the server needs the certificates, so they
  // come first.
  kits_tests::TestCertificates certificates{dir.Path(), "services"};
  kits_tests::TestHttpsServer server{certificates};
  std::mutex mutex;
  std::vector<std::string> bodies;
  testing_support::Overrides overrides;
};

TEST_F(KitWiringTest, FetchedSettingsApplyFromTheNextReadAndStayCachedForTheNextStart) {
  Modules::IRemoteSettings* remote = Module::GetRemoteSettings();
  // The fetch runs in the background, so early reads may still give another value.
  ASSERT_TRUE(kits_tests::PollUntil([&] { return remote->GetAdShowGameOvers() == 9; }));
  EXPECT_TRUE(remote->ShouldShowShareGameProposal());
  EXPECT_EQ(remote->GetLaunchesToShowRateGame(), 3);
  EXPECT_EQ(remote->GetScoreToShowRateGame(), 450);
  // The cache file can appear later than the fetched value. Shutting down before it exists would
  // leave the second half nothing to read.
  ASSERT_TRUE(kits_tests::PollUntil([&] { return std::ifstream(dir.File("remote_config_cache.json")).good(); }));

  engine::Engine::Shutdown();
  // Replaced before the services are asked for again, so 9 can no longer come from the server.
  overrides.UseSettings({});  // no endpoint any more: the cache alone
  EXPECT_EQ(Module::GetRemoteSettings()->GetAdShowGameOvers(), 9);
  EXPECT_TRUE(Module::GetRemoteSettings()->ShouldShowShareGameProposal());
}

TEST_F(KitWiringTest, EventsReachTheCollectorWithTheirNamesAndTypedParameters) {
  Module::GetEvents()->ScoreReached(12);
  Module::GetEvents()->AppStoreOpened("Google Play");
  ASSERT_TRUE(kits_tests::PollUntil([&] {
    // The two events may come in one request or in two, so events are counted over all bodies
    // rather than requests.
    std::size_t events = 0;
    for (const std::string& body : Bodies()) events += json::parse(body).at("batch").size();
    return events == 2;
  }));
  std::vector<json> events;
  for (const std::string& body : Bodies()) {
    json parsed = json::parse(body);
    EXPECT_EQ(parsed.at("api_key"), "phc_wiring");
    for (const json& event : parsed.at("batch")) events.push_back(event);
  }
  EXPECT_EQ(events[0].at("event"), "score_reached");
  EXPECT_EQ(events[0].at("properties").at("score"), 12);
  // The JSON library treats 12 and 12.0 as equal, so the type needs a check of its own.
  EXPECT_TRUE(events[0].at("properties").at("score").is_number_integer());
  EXPECT_EQ(events[1].at("event"), "app_store_open");
  EXPECT_EQ(events[1].at("properties").at("app_store_name"), "Google Play");
}

}  // namespace
}  // namespace services_tests
