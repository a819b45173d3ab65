/*
 * Runs the UReport adapter with its real client against a local HTTPS server and follows one
 * player report from creation to the decoded envelope. The server's handlers store request bodies
 * in two lists under a mutex, and the test steps the headless backend until the next stage has
 * shown up. The order is fixed: ping, creation, submission, result, then checks on callbacks,
 * adapter state and envelope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/modules/external/UReport.hpp"
#include "src/settings/DeploymentSettings.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/kits/EnvelopeReader.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace report_tests {
namespace {

using Modules::External::UReport;
using nlohmann::json;

// The adapter with the real client made from the deployment settings, against a local collector.
class UReportEndToEndTest : public testing_support::EngineTest {
 protected:
  void ConfigureBackend(engine::HeadlessBackend::Options& options) override { options.languageCode = "ru"; }
  void SetUp() override {
    EngineTest::SetUp();
    server.Server().Post("/api/7/envelope/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      envelopes.push_back(req.body);
      res.status = 200;
    });
    server.Server().Post("/api/userreporting/projects/7/ping", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      pings.push_back(req.get_header_value("Content-Type") + " " + req.body);
      res.status = 200;
    });
    server.Start();
    Settings::DeploymentSettings settings;
    // The last path part, 7, is the project in both routes above; with another number no request
    // would be recorded and the waits would fail.
    settings.reportDsn = "https://k3y@127.0.0.1:" + std::to_string(server.Port()) + "/7";
    settings.caFile = certificates.CaFile();
    overrides.UseSettings(settings);
    overrides.UseUserReport(nullptr);  // the real client
  }
  template <class F>
  bool StepUntil(F condition) {
    // A frame runs before each check, so work that the adapter does per frame moves on while the
    // network answers.
    return kits_tests::PollUntil([&] {
      backend->Step();
      return condition();
    });
  }
  std::size_t Count(const std::vector<std::string>& list) {
    std::lock_guard lock(mutex);
    return list.size();
  }

  // Members are destroyed in reverse order, so the server goes before the lists and the mutex its
  // handlers use.
  std::mutex mutex;
  std::vector<std::string> envelopes, pings;
  kits_tests::TestCertificates certificates{dir.Path(), "collector"};
  kits_tests::TestHttpsServer server{certificates};
  testing_support::Overrides overrides;
};

TEST_F(UReportEndToEndTest, ThePlayersReportReachesTheServerWithProgressInTheSystemsCulture) {
  UReport* adapter = engine::GameObject::Create("Modules")->AddComponent<UReport>();
  ASSERT_TRUE(StepUntil([&] { return Count(pings) == 1; }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(pings[0], "application/json \"Ping\"");
  }

  Modules::IReport* report = Modules::Module::GetReport();
  ASSERT_EQ(report, adapter);
  report->CreateUserReport();
  // Creation finishes in a later frame, and a submission made before the report is current would
  // be ignored.
  ASSERT_TRUE(StepUntil([&] { return adapter->CurrentUserReport != nullptr; }));
  std::vector<std::string> texts;
  std::vector<bool> results;
  report->SubmitUserReport("Не сохраняется рекорд", "Ошибка", "Рекорд пропал после перезапуска", "",
                           [&](const std::string& text) { texts.push_back(text); },
                           [&](bool sent) { results.push_back(sent); });
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  // Ten more frames give a repeated result callback time to show up in the exact comparison below.
  backend->Step(10);

  EXPECT_EQ(results, std::vector<bool>{true});
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "100,00\u00A0%");
  std::vector<double> values;
  for (std::string text : texts) {
    // With a point for the comma, std::stod reads "25,00" as 25.0 and stops at the no-break space.
    std::replace(text.begin(), text.end(), ',', '.');
    values.push_back(std::stod(text));
  }
  // Equal neighbours pass, so progress may repeat a value but not fall back.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(adapter->CurrentUserReport, nullptr);
  EXPECT_FALSE(adapter->IsSubmitting());

  ASSERT_EQ(Count(envelopes), 1u);
  json envelope = ReadEnvelope(dir.Path(), envelopes[0]);
  const json& event = envelope["items"][0]["json"];
  EXPECT_EQ(event["message"], "Не сохраняется рекорд");
  EXPECT_EQ(event["tags"]["Category"], "Ошибка");
  EXPECT_EQ(event["tags"]["Platform.Version"].get<std::string>().rfind("Linux.", 0), 0u);
  // The whole object is compared, so an extra field would fail here too.
  EXPECT_EQ(event["extra"], json::parse(R"({"Category": "Ошибка", "Description": "Рекорд пропал после перезапуска"})"));
  EXPECT_FALSE(event.contains("user"));
  EXPECT_EQ(event["contexts"]["culture"]["locale"], "ru");
  EXPECT_EQ(event["contexts"]["device"]["screen_resolution"], "1080x1920");
  // One ping per adapter start, however many frames ran.
  EXPECT_EQ(Count(pings), 1u);
}

}  // namespace
}  // namespace report_tests
