#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "kits/analytics/AnalyticsClient.hpp"
#include "tests/kits/Gate.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::LogLevel;
using kits::analytics::AnalyticsClient;
using kits::analytics::AnalyticsOptions;
using kits_tests::PollUntil;
using nlohmann::json;

class AnalyticsClientTest : public ::testing::Test {
 protected:
  AnalyticsOptions Options() const {
    AnalyticsOptions options;
    options.dataFolder = dir.Path();
    options.initialBackoff = std::chrono::milliseconds(5);
    options.maxBackoff = std::chrono::milliseconds(20);
    return options;
  }
  std::string OutboxPath() const { return dir.File("analytics_outbox.jsonl"); }
  std::vector<std::string> OutboxLines() const {
    std::vector<std::string> lines;
    std::ifstream in(OutboxPath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::int64_t> OutboxSeqs() const {
    std::vector<std::int64_t> seqs;
    for (const auto& line : OutboxLines()) seqs.push_back(json::parse(line).at("seq").get<std::int64_t>());
    return seqs;
  }
  void WriteOutbox(const std::string& content) const { std::ofstream(OutboxPath(), std::ios::binary) << content; }
  static std::string EventLine(const std::string& name, std::int64_t seq) {
    return json{{"name", name}, {"params", json::object()}, {"time", 1700000000000 + seq}, {"seq", seq}}.dump();
  }
  int Warnings(const char* text = "Analytics") const { return log.Count(LogLevel::Warning, text); }

  testing_support::TempDir dir;
  engine::LogCapture log;
};

TEST_F(AnalyticsClientTest, EventsAreAppendedAsJsonLinesInOrder) {
  auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  {
    AnalyticsClient client(Options());
    client.CustomEvent("score_reached", {{"score", 12}});
    client.CustomEvent("app_store_open", {{"app_store_name", std::string("Google Play")}});
    client.CustomEvent("report_cancel", {});
    ASSERT_TRUE(PollUntil([&] { return OutboxLines().size() == 3; }));
  }
  auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();

  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 3u);
  json first = json::parse(lines[0]), second = json::parse(lines[1]), third = json::parse(lines[2]);
  EXPECT_EQ(first.at("name"), "score_reached");
  EXPECT_EQ(first.at("params"), (json{{"score", 12}}));
  EXPECT_EQ(second.at("name"), "app_store_open");
  EXPECT_EQ(second.at("params"), (json{{"app_store_name", "Google Play"}}));
  EXPECT_EQ(third.at("name"), "report_cancel");
  EXPECT_EQ(third.at("params"), json::object());
  for (const json& event : {first, second, third}) {
    EXPECT_GE(event.at("time").get<std::int64_t>(), before);
    EXPECT_LE(event.at("time").get<std::int64_t>(), after);
  }
  EXPECT_EQ(OutboxSeqs(), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsClientTest, ShutdownWritesEverythingStillQueued) {
  {
    AnalyticsClient client(Options());
    for (int i = 0; i < 200; ++i) client.CustomEvent("score_reached", {{"score", i}});
  }
  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(json::parse(lines.back()).at("params").at("score"), 199);
}

TEST_F(AnalyticsClientTest, TheOutboxIsBoundedByDroppingTheOldestEvents) {
  AnalyticsOptions options = Options();
  options.maxOutboxBytes = 700;
  {
    AnalyticsClient client(options);
    for (int i = 0; i < 40; ++i) client.CustomEvent("score_reached", {{"score", i}});
  }
  EXPECT_LE(std::filesystem::file_size(OutboxPath()), 700u);
  auto seqs = OutboxSeqs();
  ASSERT_GE(seqs.size(), 2u);
  EXPECT_EQ(seqs.back(), 39);  // the newest survive, contiguous
  for (std::size_t i = 1; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], seqs[i - 1] + 1);
  EXPECT_GT(seqs.front(), 0);
  EXPECT_EQ(Warnings("outbox full"), 1);
}

TEST_F(AnalyticsClientTest, EventsSurviveARestartAndNumberingContinues) {
  {
    AnalyticsClient client(Options());
    client.CustomEvent("share_game", {});
    client.CustomEvent("share_score", {});
  }
  {
    AnalyticsClient client(Options());
    client.CustomEvent("report_submit", {});
  }
  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(json::parse(lines[0]).at("name"), "share_game");
  EXPECT_EQ(json::parse(lines[2]).at("name"), "report_submit");
  EXPECT_EQ(OutboxSeqs(), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(AnalyticsClientTest, UnreadableOutboxLinesAreDroppedAtStartWithOneWarning) {
  WriteOutbox(EventLine("a", 4) + "\nnot json\n[1,2]\n{\"seq\": 5}\n" + EventLine("b", 6) + "\n{\"name\":\"torn\",\"se");
  {
    AnalyticsClient client(Options());
    client.CustomEvent("c", {});
  }
  EXPECT_EQ(OutboxSeqs(), (std::vector<std::int64_t>{4, 6, 7}));
  EXPECT_EQ(Warnings(), 1);
}

class AnalyticsUploadTest : public AnalyticsClientTest {
 protected:
  AnalyticsOptions UploadOptions() const {
    AnalyticsOptions options = Options();
    options.collectorUrl = server.Url("/collect");
    options.caFile = certificates.CaFile();
    return options;
  }
  // Answers the n-th request (from 0) with statuses[n], later ones with 200; records the batches.
  void Serve(std::vector<int> statuses) {
    server.Server().Post("/collect", [this, statuses](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      contentTypes.push_back(req.get_header_value("Content-Type"));
      bodies.push_back(req.body);
      std::size_t n = bodies.size() - 1;
      res.status = n < statuses.size() ? statuses[n] : 200;
    });
    server.Start();
  }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mutex);
    return bodies;
  }
  std::vector<std::int64_t> Seqs(const std::string& body) const {
    std::vector<std::int64_t> seqs;
    for (const json& event : json::parse(body)) seqs.push_back(event.at("seq").get<std::int64_t>());
    return seqs;
  }

  kits_tests::TestCertificates certificates{dir.Path(), "collector"};
  kits_tests::TestHttpsServer server{certificates};
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::vector<std::string> contentTypes;
};

TEST_F(AnalyticsUploadTest, WaitingEventsArePostedInBatchesAndRemovedWhenAccepted) {
  std::string outbox;
  for (int seq = 0; seq < 5; ++seq) outbox += EventLine("e" + std::to_string(seq), seq) + "\n";
  WriteOutbox(outbox);  // left by the previous run
  Serve({});
  AnalyticsOptions options = UploadOptions();
  options.maxBatchEvents = 2;
  AnalyticsClient client(options);

  ASSERT_TRUE(PollUntil([&] { return Bodies().size() == 3 && OutboxLines().empty(); }));
  auto sent = Bodies();
  EXPECT_EQ(Seqs(sent[0]), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(Seqs(sent[1]), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(Seqs(sent[2]), (std::vector<std::int64_t>{4}));
  EXPECT_EQ(json::parse(sent[0])[1].at("name"), "e1");
  {
    std::lock_guard lock(mutex);
    for (const auto& type : contentTypes) EXPECT_EQ(type, "application/json");
  }

  client.CustomEvent("score_reached", {{"score", 3}});
  ASSERT_TRUE(PollUntil([&] { return Bodies().size() == 4 && OutboxLines().empty(); }));
  json last = json::parse(Bodies()[3]);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].at("name"), "score_reached");
  EXPECT_EQ(last[0].at("seq"), 5);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsUploadTest, ARejectedBatchIsRetriedWithBackoffAndWarnedAboutOnce) {
  Serve({500, 500, 503, 500});
  AnalyticsClient client(UploadOptions());
  client.CustomEvent("score_reached", {{"score", 0}});

  ASSERT_TRUE(PollUntil([&] { return Bodies().size() == 5 && OutboxLines().empty(); }));
  auto sent = Bodies();
  for (const auto& body : sent) EXPECT_EQ(body, sent[0]);  // the same batch each time
  EXPECT_EQ(Warnings("upload of 1 events failed"), 1);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(AnalyticsUploadTest, UnreachableOrUntrustedCollectorsKeepTheEvents) {
  Serve({});
  testing_support::TempDir otherDir;
  kits_tests::TestCertificates otherCa(otherDir.Path(), "other");
  struct Case {
    const char* what;
    std::string url;
    std::string caFile;
  };
  const Case cases[] = {
      {"untrusted certificate", server.Url("/collect"), otherCa.CaFile()},
      {"nothing listening", "https://127.0.0.1:1/collect", certificates.CaFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(OutboxPath());
    log.Clear();
    AnalyticsOptions options = Options();
    options.collectorUrl = c.url;
    options.caFile = c.caFile;
    {
      AnalyticsClient client(options);
      client.CustomEvent("score_reached", {{"score", 1}});
      ASSERT_TRUE(PollUntil([&] { return Warnings() > 0; }));
    }
    EXPECT_EQ(OutboxLines().size(), 1u);
    EXPECT_EQ(Warnings(), 1);
  }
  EXPECT_TRUE(Bodies().empty());
}

TEST_F(AnalyticsUploadTest, ShutdownAbortsAnUploadTheCollectorSitsOn) {
  // Shared with the server's handler, which may still be leaving Wait() when the test ends.
  auto gate = std::make_shared<kits_tests::Gate>();
  server.Server().Post("/collect", [gate](const httplib::Request&, httplib::Response& res) {
    gate->Wait();
    res.status = 200;
  });
  server.Start();
  AnalyticsOptions options = UploadOptions();
  options.requestTimeout = std::chrono::minutes(10);
  auto client = std::make_unique<AnalyticsClient>(options);
  client->CustomEvent("report_submit", {});
  ASSERT_TRUE(gate->WaitForArrival());
  client->CustomEvent("report_cancel", {});

  auto destroyed = std::async(std::launch::async, [&client] { client.reset(); });
  // The collector never answered, so the upload can only have ended by aborting.
  bool done = destroyed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  gate->Open();
  EXPECT_TRUE(done);
  destroyed.wait();
  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 2u);  // not accepted, so both stay for the next start
  EXPECT_EQ(json::parse(lines[1]).at("name"), "report_cancel");
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsUploadTest, AnEventLoggedDuringASlowUploadIsOnDiskBeforeTheUploadEnds) {
  // Shared with the server's handler, which may still be leaving Wait() when the test ends.
  auto gate = std::make_shared<kits_tests::Gate>();
  server.Server().Post("/collect", [gate](const httplib::Request&, httplib::Response& res) {
    gate->Wait();
    res.status = 200;
  });
  server.Start();
  AnalyticsOptions options = UploadOptions();
  options.requestTimeout = std::chrono::minutes(10);
  AnalyticsClient client(options);
  client.CustomEvent("score_reached", {{"score", 1}});
  ASSERT_TRUE(gate->WaitForArrival());
  client.CustomEvent("score_reached", {{"score", 2}});
  // The collector still holds the first upload: a kill now must not lose the second event.
  bool written = PollUntil([&] { return OutboxLines().size() == 2; });
  gate->Open();
  EXPECT_TRUE(written);
}

}  // namespace
