/*
 * Checks the UReport adapter frame by frame against a fake client that holds creations and uploads
 * until the test releases them. A test installs the fake, starts an adapter, gives it a request,
 * lets the fake answer, and steps the backend so that the answer can take effect. The results are
 * read from the adapter's state, the fake's counters and records, and the list of callbacks. Tests
 * that loop over cases install a new fake and start a new adapter for each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/modules/external/UReport.hpp"
#include "tests/src/modules/FakeUserReportClient.hpp"
#include "tests/support/EngineTest.hpp"
#include "tests/support/Overrides.hpp"

namespace report_tests {
namespace {

using engine::GameObject;
using kits::user_report::NamedValue;
using Modules::External::KitClients;
using Modules::External::UReport;

class UReportTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The fake is in place before an adapter exists, because the adapter configures its client and
    // sends the ping as it starts.
    overrides.UseUserReport(client);
  }

  // An adapter on its own object, past its first frame.
  UReport* StartAdapter() {
    UReport* adapter = GameObject::Create("Report")->AddComponent<UReport>();
    backend->Step();
    return adapter;
  }

  // A submission whose callbacks record into `calls` under its number.
  void Submit(UReport* adapter, int number, const std::string& email = "") {
    // The number is captured by value because the callbacks run after this method has returned;
    // they write to the fixture's list, which keeps calls of different submissions in the order
    // they came.
    adapter->SubmitUserReport("Subject", "Bug", "Описание", email,
                              [this, number](const std::string& text) { calls.push_back(std::to_string(number) + " state " + text); },
                              [this, number](bool sent) { calls.push_back(std::to_string(number) + (sent ? " sent" : " not sent")); });
  }

  // The test shares ownership of the fake, so it can steer and inspect the same object the adapter
  // uses.
  std::shared_ptr<FakeUserReportClient> client = std::make_shared<FakeUserReportClient>();
  std::vector<std::string> calls;
  testing_support::Overrides overrides;
};

TEST_F(UReportTest, StartConfiguresTheClientAndPingsOnce) {
  StartAdapter();
  // Three frames beyond the first would reveal a configuration or ping repeated per frame.
  backend->Step(3);
  ASSERT_EQ(client->configurations.size(), 1u);
  const auto& c = client->configurations[0];
  EXPECT_EQ(c.maximumEventCount, 100);
  EXPECT_EQ(c.maximumMeasureCount, 300);
  EXPECT_EQ(c.framesPerMeasure, 60);
  EXPECT_EQ(c.maximumScreenshotCount, 0);
  EXPECT_EQ(c.metricsGatheringMode, kits::user_report::MetricsGatheringMode::Automatic);
  ASSERT_EQ(client->posts.size(), 1u);
  EXPECT_EQ(client->posts[0].url, "https://reports.test:8443/api/userreporting/projects/42/ping");
  EXPECT_EQ(client->posts[0].contentType, "application/json");
  EXPECT_EQ(client->posts[0].body, "\"Ping\"");
  // Four letters and two quotes: the body is a JSON string with nothing after it.
  EXPECT_EQ(client->posts[0].body.size(), 6u);
}

TEST_F(UReportTest, NoPingWithoutAService) {
  client->serviceUrl = "";
  StartAdapter();
  // The client is still configured; a missing service leaves out just the ping.
  EXPECT_EQ(client->configurations.size(), 1u);
  EXPECT_TRUE(client->posts.empty());
}

TEST_F(UReportTest, EveryFrameDrivesTheClientOnceAndCopiesTheSwitches) {
  UReport* adapter = StartAdapter();
  // The start has already run a frame, so the counts are compared with this baseline and not with
  // zero.
  const int updates = client->updates;
  EXPECT_EQ(client->endOfFrameUpdates, updates);
  adapter->isSelfReporting = true;
  adapter->sendEventsToAnalytic = true;
  backend->Step(5);
  EXPECT_EQ(client->updates, updates + 5);
  EXPECT_EQ(client->endOfFrameUpdates, updates + 5);
  EXPECT_TRUE(client->selfReporting);
  EXPECT_TRUE(client->sendEventsToAnalytics);
  // Switching back shows that false is copied as well as true, and that one switch does not
  // disturb the other.
  adapter->isSelfReporting = false;
  backend->Step();
  EXPECT_FALSE(client->selfReporting);
  EXPECT_TRUE(client->sendEventsToAnalytics);
}

// The adapter's state table: each case runs its steps from a fresh adapter and checks the
// three pieces of state, how often the client was asked, and every callback of every
// submission (numbered in order).
TEST_F(UReportTest, StateTable) {
  enum Step { Create, Arrive, SubmitOne, SubmitTwo, Progress25, SentTrue, SentFalse, Cancel };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // The expected state after the last step, in the order creating, current, submitting.
    bool creating, current, submitting;
    int creationRequests, sends;
    std::vector<std::string> calls;
  };
  // In "an upload result clears whatever report is current", the cancel drops the first report but
  // its upload stays in flight. The second Create and Arrive make a new report current, then
  // SentFalse ends the first upload: submission 1 hears "not sent" and the new report is dropped
  // although it was never submitted. That gives two creation requests, one send and no current
  // report.
  const Case cases[] = {
      {"create starts creating", {Create}, true, false, false, 1, 0, {}},
      {"a second create while creating is ignored", {Create, Create}, true, false, false, 1, 0, {}},
      {"the creation callback makes the report current", {Create, Arrive}, false, true, false, 1, 0, {}},
      {"create again after one arrived asks again", {Create, Arrive, Create}, true, true, false, 2, 0, {}},
      {"a submission before the report exists is ignored for good",
       {Create, SubmitOne, Arrive}, false, true, false, 1, 0, {}},
      {"submit starts the upload", {Create, Arrive, SubmitOne}, false, true, true, 1, 1, {}},
      {"a second submission while sending is ignored for good",
       {Create, Arrive, SubmitOne, SubmitTwo, SentTrue}, false, false, false, 1, 1, {"1 sent"}},
      {"progress then result", {Create, Arrive, SubmitOne, Progress25, SentTrue}, false, false, false, 1, 1,
       {"1 state 25.00%", "1 sent"}},
      {"a failed upload drops the report", {Create, Arrive, SubmitOne, SentFalse}, false, false, false, 1, 1,
       {"1 not sent"}},
      {"cancel drops the report", {Create, Arrive, Cancel}, false, false, false, 1, 0, {}},
      {"after cancel a submission is ignored", {Create, Arrive, Cancel, SubmitOne}, false, false, false, 1, 0, {}},
      {"cancel does not stop a creation", {Create, Cancel, Arrive}, false, true, false, 1, 0, {}},
      {"cancel during an upload clears the submitting flag", {Create, Arrive, SubmitOne, Cancel}, false, false,
       false, 1, 1, {}},
      {"after a cancel during an upload a new report can be sent while the first is in flight",
       {Create, Arrive, SubmitOne, Cancel, Create, Arrive, SubmitTwo}, false, true, true, 2, 2, {}},
      {"cancel during an upload: its result still reaches its callback",
       {Create, Arrive, SubmitOne, Cancel, SentTrue}, false, false, false, 1, 1, {"1 sent"}},
      {"an upload result clears whatever report is current",
       {Create, Arrive, SubmitOne, Cancel, Create, Arrive, SentFalse}, false, false, false, 2, 1, {"1 not sent"}},
      {"after a result a new report can be sent",
       {Create, Arrive, SubmitOne, SentTrue, Create, Arrive, SubmitTwo}, false, true, true, 2, 2, {"1 sent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake and an empty list start each case at zero, so the expected counts are totals for
    // that case alone.
    client = std::make_shared<FakeUserReportClient>();
    overrides.UseUserReport(client);
    calls.clear();
    UReport* adapter = StartAdapter();
    // Points at the oldest unfinished upload. Progress leaves it in place and a result moves it
    // on; an ignored submission adds no entry to the client's sends, so it does not shift the
    // index.
    std::size_t sendIndex = 0;
    for (Step step : c.steps) {
      switch (step) {
        case Create: adapter->CreateUserReport(); break;
        case Arrive: client->ReleaseCreations(); break;
        case SubmitOne: Submit(adapter, 1); break;
        case SubmitTwo: Submit(adapter, 2); break;
        case Progress25: client->Progress(sendIndex, 0.25); break;
        case SentTrue: client->Finish(sendIndex++, true); break;
        case SentFalse: client->Finish(sendIndex++, false); break;
        case Cancel: adapter->CancelUserReport(); break;
      }
      // Each step gets a frame of its own, so its effect is handled before the next step is taken.
      backend->Step();
    }
    // Extra frames bring out late or repeated callbacks before the final comparison.
    backend->Step(3);
    EXPECT_EQ(adapter->IsCreatingUserReport(), c.creating);
    EXPECT_EQ(adapter->CurrentUserReport != nullptr, c.current);
    EXPECT_EQ(adapter->IsSubmitting(), c.submitting);
    EXPECT_EQ(client->creationRequests, c.creationRequests);
    EXPECT_EQ(client->sends.size(), static_cast<std::size_t>(c.sends));
    EXPECT_EQ(calls, c.calls);
    // Without this the adapter of an earlier case would go on running in the frames of the next
    // one.
    GameObject::Destroy(&adapter->GetGameObject());
    backend->Step();
  }
}

TEST_F(UReportTest, TheReportGetsPlatformVersionThenCategoryAndTheFieldsInOrder) {
  struct Case {
    const char* name;
    std::vector<NamedValue> metadata;
    std::string email;
    std::string platformVersion;
    std::vector<NamedValue> fields;
  };
  // The comparison covers order as well as content: Category, Description, then E-mail when an
  // address was given.
  const std::vector<NamedValue> noEmail = {{"Category", "Bug"}, {"Description", "Описание"}};
  const std::vector<NamedValue> withEmail = {{"Category", "Bug"}, {"Description", "Описание"}, {"E-mail", "a@b.c"}};
  // A missing platform becomes "Unknown" and a missing version "0.0", joined by a dot. In the last
  // case Linux and 11 are overwritten by Android and 14, giving "Android.14"; the order of the two
  // names does not matter.
  const Case cases[] = {
      {"no platform, no version", {{"Model", "X"}}, "", "Unknown.0.0", noEmail},
      {"platform only", {{"Platform", "Android"}}, "", "Android.0.0", noEmail},
      {"version before platform", {{"Version", "14"}, {"Platform", "Android"}}, "a@b.c", "Android.14", withEmail},
      {"a later entry overrides", {{"Platform", "Linux"}, {"Version", "11"}, {"Platform", "Android"}, {"Version", "14"}},
       "", "Android.14", noEmail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client = std::make_shared<FakeUserReportClient>();
    client->metadata = c.metadata;
    overrides.UseUserReport(client);
    UReport* adapter = StartAdapter();
    adapter->CreateUserReport();
    client->ReleaseCreations();
    backend->Step();
    Submit(adapter, 1, c.email);
    // No frame runs after the submission, so the upload has to start inside the call itself. The
    // assertion also guards the access to the first send below.
    ASSERT_EQ(client->sends.size(), 1u);
    const auto& report = *client->sends[0].report;
    EXPECT_EQ(report.summary, "Subject");
    EXPECT_EQ(report.dimensions,
              (std::vector<NamedValue>{{"Platform.Version", c.platformVersion}, {"Category", "Bug"}}));
    EXPECT_EQ(report.fields, c.fields);
    GameObject::Destroy(&adapter->GetGameObject());
    backend->Step();
  }
}

TEST_F(UReportTest, AReportWithoutProjectIsUsedWithOneWarningPerCreation) {
  client->projectId = "";
  UReport* adapter = StartAdapter();
  adapter->CreateUserReport();
  client->ReleaseCreations();
  backend->Step();
  // The missing project is reported but does not block the report, which becomes current as usual.
  EXPECT_NE(adapter->CurrentUserReport, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "project identifier is not set"), 1);
}

TEST_F(UReportTest, ProgressIsThePercentTextOfTheSystemCulture) {
  struct Case {
    double fraction;
    const char* english;
    const char* russian;
  };
  // Values are rounded to two decimals after scaling to percent: 0.00004 is 0.004 and shows 0.00,
  // 0.00005 is 0.005 and shows 0.01, and 0.99999 is 99.999 and shows 100.00. Russian uses a
  // decimal comma and a no-break space before the sign.
  const Case cases[] = {
      {0.0, "0.00%", "0,00\u00A0%"},      {0.25, "25.00%", "25,00\u00A0%"},   {1.0, "100.00%", "100,00\u00A0%"},
      {0.12345, "12.35%", "12,35\u00A0%"}, {0.99999, "100.00%", "100,00\u00A0%"}, {0.00004, "0.00%", "0,00\u00A0%"},
      {0.00005, "0.01%", "0,01\u00A0%"},   {0.5, "50.00%", "50,00\u00A0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(UReport::FormatPercent(c.fraction, engine::SystemLanguage::English), c.english);
    // A language without a format of its own falls back to the English one.
    EXPECT_EQ(UReport::FormatPercent(c.fraction, engine::SystemLanguage::Other), c.english);
    EXPECT_EQ(UReport::FormatPercent(c.fraction, engine::SystemLanguage::Russian), c.russian);
  }
}

TEST_F(UReportTest, ProgressFollowsTheSystemLanguage) {
  // Here the language comes from the platform and the text travels through a real submission,
  // where the test above calls the formatter directly.
  backend->GetPlatform().SetSystemLanguageCode("ru");
  UReport* adapter = StartAdapter();
  adapter->CreateUserReport();
  client->ReleaseCreations();
  backend->Step();
  Submit(adapter, 1);
  client->Progress(0, 0.25);
  backend->Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"1 state 25,00\u00A0%"}));
}

TEST_F(UReportTest, TheRegistryHandsOutTheAdapterOnceItExists) {
  // Asking too early gives null, and that answer is not kept: the same call finds the adapter once
  // it has started.
  EXPECT_EQ(Modules::Module::GetReport(), nullptr);
  EXPECT_EQ(Modules::Module::Existing().report, nullptr);
  UReport* adapter = StartAdapter();
  EXPECT_EQ(Modules::Module::GetReport(), adapter);
  EXPECT_EQ(Modules::Module::Existing().report, adapter);
  // A later adapter replaces the record, but the registry keeps the one it handed out.
  GameObject::Create("Another")->AddComponent<UReport>();
  EXPECT_NE(UReport::Instance(), adapter);
  EXPECT_EQ(Modules::Module::GetReport(), adapter);
}

TEST_F(UReportTest, TheAdapterSurvivesSceneLoads) {
  // The scene builds nothing, so an adapter found after the load must have been carried over from
  // before it.
  engine::SceneManager::RegisterScene("Empty", [] {});
  UReport* adapter = StartAdapter();
  engine::SceneManager::LoadScene("Empty");
  backend->Step(2);
  EXPECT_EQ(UReport::Instance(), adapter);
  // A request that reaches the client shows that the surviving adapter still works, beyond being
  // registered.
  adapter->CreateUserReport();
  EXPECT_EQ(client->creationRequests, 1);
}

}  // namespace
}  // namespace report_tests
