#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "kits/user_report/Dsn.hpp"
#include "kits/user_report/Envelope.hpp"
#include "kits/user_report/FrameMeasures.hpp"
#include "kits/user_report/LogRing.hpp"
#include "kits/user_report/PathMask.hpp"
#include "kits/user_report/UserReportClient.hpp"
#include "tests/support/Gate.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/kits/EnvelopeReader.hpp"
#include "tests/support/TempDir.hpp"

namespace report_tests {
namespace {

using kits::user_report::Dsn;
using kits::user_report::FrameMeasure;
using kits::user_report::NamedValue;
using kits::user_report::UserReport;
using kits::user_report::UserReportClient;
using kits::user_report::UserReportConfiguration;
using kits::user_report::UserReportOptions;
using testing_support::Gate;
using kits_tests::TestCertificates;
using kits_tests::TestHttpsServer;
using nlohmann::json;

// What the collector got.
struct Received {
  std::string path, auth, contentType, body;
};

class UserReportClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Server().Post(R"(/api/(\w+)/envelope/)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        received.push_back({req.path, req.get_header_value("X-Sentry-Auth"), req.get_header_value("Content-Type"),
                            req.body});
      }
      if (hold) gate.Wait();
      res.status = status;
      res.set_content(R"({"id":"x"})", "application/json");
    });
    server.Start();
  }

  UserReportOptions Options(const std::string& dsn) {
    UserReportOptions options;
    options.dsn = dsn;
    options.caFile = certificates.CaFile();
    options.appVersion = "1.2.3";
    options.deviceMetadata = [] {
      return std::vector<NamedValue>{{"Platform", "Linux"}, {"Version", "12"}, {"Model", "Test Box"},
                                     {"OS", "Debian GNU/Linux 12"}, {"Locale", "ru"}, {"Screen", "1080x2340"},
                                     {"AppVersion", "1.2.3"}};
    };
    options.clock = [this] { return now; };
    options.residentBytes = [] { return std::int64_t{123456789}; };
    return options;
  }
  std::string GoodDsn() const { return "https://pub1ic@127.0.0.1:" + std::to_string(server.Port()) + "/42"; }

  // One frame of the client's drive; `frameSeconds` passes on its clock.
  void Frame(UserReportClient& client, double frameSeconds = 0.016) {
    now += frameSeconds;
    inUpdate = true;
    client.Update();
    client.UpdateOnEndOfFrame();
    inUpdate = false;
    ++frames;
  }
  // Frames until the condition holds; false after a deadline that only guards against a hang.
  template <class F>
  bool FramesUntil(UserReportClient& client, F condition) {
    return kits_tests::PollUntil([&] {
      Frame(client);
      return condition();
    });
  }

  std::shared_ptr<UserReport> Create(UserReportClient& client) {
    std::shared_ptr<UserReport> made;
    client.CreateUserReport([&](std::shared_ptr<UserReport> report) { made = std::move(report); });
    EXPECT_EQ(made, nullptr) << "the report must arrive in a later update";
    EXPECT_TRUE(FramesUntil(client, [&] { return made != nullptr; }));
    return made;
  }

  // Sends and waits for the result; every callback is checked to come inside an update on this thread.
  struct Outcome {
    std::vector<double> progress;
    std::vector<bool> results;
  };
  Outcome Send(UserReportClient& client, std::shared_ptr<UserReport> report) {
    auto outcome = std::make_shared<Outcome>();
    const auto thread = std::this_thread::get_id();
    client.SendUserReport(
        report,
        [this, outcome, thread](double upload, double) {
          EXPECT_TRUE(inUpdate);
          EXPECT_EQ(std::this_thread::get_id(), thread);
          outcome->progress.push_back(upload);
        },
        [this, outcome, thread](bool sent, std::shared_ptr<UserReport>) {
          EXPECT_TRUE(inUpdate);
          EXPECT_EQ(std::this_thread::get_id(), thread);
          outcome->results.push_back(sent);
        });
    EXPECT_TRUE(FramesUntil(client, [&] { return !outcome->results.empty(); }));
    // A late second result would show here.
    for (int i = 0; i < 20; ++i) Frame(client);
    return *outcome;
  }

  std::vector<Received> Requests() {
    std::lock_guard lock(mutex);
    return received;
  }

  // What the server's handlers use outlives the server (a held handler ends only when it stops).
  std::mutex mutex;
  std::vector<Received> received;
  std::atomic<int> status{200};
  std::atomic<bool> hold{false};
  Gate gate;
  testing_support::TempDir dir;
  TestCertificates certificates{dir.Path(), "collector"};
  TestHttpsServer server{certificates};
  engine::LogCapture log;
  double now = 1000.0;
  bool inUpdate = false;
  int frames = 0;
};

// What both shapes of the report item carry.
void ExpectWhatEveryReportCarries(const json& envelope, const json& event) {
  EXPECT_EQ(event["event_id"], envelope["headers"]["event_id"]);
  EXPECT_EQ(event["event_id"].get<std::string>().size(), 32u);
  EXPECT_EQ(event["level"], "info");
  EXPECT_EQ(event["platform"], "native");
  EXPECT_EQ(event["release"], "zobrin-run@1.2.3");
  EXPECT_EQ(event["sdk"], json::parse(R"({"name": "zobrin-run", "version": "1.2.3"})"));
  EXPECT_EQ(event["tags"], json::parse(R"({"Platform.Version": "Linux.12", "Category": "Ошибка"})"));
  EXPECT_EQ(event["contexts"]["os"]["name"], "Linux");
  EXPECT_EQ(event["contexts"]["os"]["version"], "12");
  EXPECT_EQ(event["contexts"]["device"]["model"], "Test Box");
  EXPECT_EQ(event["contexts"]["device"]["screen_resolution"], "1080x2340");
  EXPECT_EQ(event["contexts"]["app"]["app_version"], "1.2.3");
  EXPECT_EQ(event["contexts"]["culture"]["locale"], "ru");
  // The log lines in order, after whatever the process logged before.
  const json& crumbs = event["breadcrumbs"]["values"];
  auto first = std::find_if(crumbs.begin(), crumbs.end(),
                            [](const json& crumb) { return crumb["message"] == "Settings: something odd"; });
  ASSERT_NE(first, crumbs.end());
  ASSERT_NE(first + 1, crumbs.end());
  EXPECT_EQ((*first)["level"], "warning");
  EXPECT_EQ(first[1]["message"], "Launches: 3");
  EXPECT_EQ(first[1]["level"], "debug");

  const json& attachment = envelope["items"][1];
  EXPECT_EQ(attachment["headers"]["type"], "attachment");
  EXPECT_EQ(attachment["headers"]["filename"], "frame_measures.json");
  EXPECT_EQ(attachment["headers"]["content_type"], "application/json");
  const json& measures = attachment["json"]["measures"];
  ASSERT_EQ(measures.size(), 3u);
  EXPECT_NEAR(measures[0]["frameTimeAverageMs"].get<double>(), 20.0, 1e-6);
  EXPECT_NEAR(measures[0]["frameTimeMaxMs"].get<double>(), 30.0, 1e-6);
  EXPECT_NEAR(measures[1]["frameTimeAverageMs"].get<double>(), 20.0, 1e-6);
  EXPECT_NEAR(measures[2]["frameTimeMaxMs"].get<double>(), 50.0, 1e-6);
  EXPECT_EQ(measures[2]["residentBytes"], 123456789);
}

TEST_F(UserReportClientTest, AReportArrivesAsAnEnvelopeWithEverythingTheGameKnowsInEitherShape) {
  using kits::user_report::ReportItem;
  for (ReportItem item : {ReportItem::Feedback, ReportItem::Event}) {
    SCOPED_TRACE(item == ReportItem::Feedback ? "feedback" : "event");
    UserReportOptions options = Options(GoodDsn());
    options.reportItem = item;
    UserReportClient client(options);
    UserReportConfiguration configuration;
    configuration.framesPerMeasure = 2;
    configuration.maximumMeasureCount = 3;
    client.Configure(configuration);
    engine::Log::Warning("Settings: something odd");
    engine::Log::Debug("Launches: 3");
    // Eight frames: the first starts the clock, the next seven make three full samples of two.
    for (double frame : {0.0, 0.010, 0.030, 0.020, 0.020, 0.050, 0.010, 0.016}) Frame(client, frame);

    std::shared_ptr<UserReport> report = Create(client);
    EXPECT_EQ(report->projectIdentifier, "42");
    report->summary = "Игра зависает";
    report->dimensions = {{"Platform.Version", "Linux.12"}, {"Category", "Ошибка"}};
    report->fields = {{"Category", "Ошибка"}, {"Description", "После рекорда экран замер"}, {"E-mail", "игрок@example.org"}};
    const std::int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch()).count();
    Outcome outcome = Send(client, report);

    EXPECT_EQ(outcome.results, std::vector<bool>{true});
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ(std::adjacent_find(outcome.progress.begin(), outcome.progress.end()), outcome.progress.end());
    EXPECT_EQ(outcome.progress.back(), 1.0);

    std::vector<Received> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/42/envelope/");
    EXPECT_EQ(requests[0].auth, "Sentry sentry_version=7, sentry_key=pub1ic, sentry_client=zobrin-run/1.2.3");
    EXPECT_EQ(requests[0].contentType, "application/x-sentry-envelope");

    for (EnvelopeParser parser : {EnvelopeParser::Python, EnvelopeParser::JavaScript}) {
      SCOPED_TRACE(Name(parser));
      json envelope = ReadEnvelope(dir.Path(), requests[0].body, parser);
      ASSERT_TRUE(envelope.is_object()) << requests[0].body;
      ASSERT_EQ(envelope["items"].size(), 2u);
      const json& reportItem = envelope["items"][0];
      const json& event = reportItem["json"];
      ExpectWhatEveryReportCarries(envelope, event);
      if (item == ReportItem::Feedback) {
        EXPECT_EQ(reportItem["headers"]["type"], "feedback");
        EXPECT_EQ(event["type"], "feedback");
        // Counted apart from the errors' quota.
        if (parser == EnvelopeParser::JavaScript) {
          EXPECT_EQ(reportItem["category"], "feedback");
        }
        EXPECT_EQ(event["contexts"]["feedback"],
                  json::parse(R"({"message": "Игра зависает\n\nПосле рекорда экран замер",
                                  "contact_email": "игрок@example.org", "name": "", "source": "api"})"));
        EXPECT_EQ(event["extra"], json::parse(R"({"Category": "Ошибка"})"));
        EXPECT_FALSE(event.contains("message"));
        EXPECT_FALSE(event.contains("user"));
        ASSERT_TRUE(event["timestamp"].is_number());
        EXPECT_GE(event["timestamp"].get<double>(), static_cast<double>(before) / 1000.0 - 1.0);
      } else {
        EXPECT_EQ(reportItem["headers"]["type"], "event");
        EXPECT_FALSE(event.contains("type"));
        if (parser == EnvelopeParser::JavaScript) {
          EXPECT_EQ(reportItem["category"], "error");
        }
        EXPECT_EQ(event["message"], "Игра зависает");
        EXPECT_EQ(event["extra"], json::parse(R"({"Category": "Ошибка", "Description": "После рекорда экран замер",
                                                  "E-mail": "игрок@example.org"})"));
        EXPECT_EQ(event["user"]["email"], "игрок@example.org");
        EXPECT_FALSE(event["contexts"].contains("feedback"));
        ASSERT_TRUE(event["timestamp"].is_string());
      }
    }

    // What the player wrote never reaches the log; that a report went, and its id, may.
    for (const engine::LogEntry& entry : log.Entries()) {
      EXPECT_EQ(entry.message.find("игрок"), std::string::npos) << entry.message;
      EXPECT_EQ(entry.message.find("экран"), std::string::npos) << entry.message;
      EXPECT_EQ(entry.message.find("зависает"), std::string::npos) << entry.message;
    }
    json event = ReadEnvelope(dir.Path(), requests[0].body)["items"][0]["json"];
    EXPECT_TRUE(log.Contains("sent, event id " + event["event_id"].get<std::string>()));
    std::lock_guard lock(mutex);
    received.clear();
  }
}

TEST_F(UserReportClientTest, EveryFailureIsResultFalseOnceWhileFramesGoOn) {
  struct Case {
    const char* name;
    int status;
    bool stall;
    bool untrusted;
    bool down;
  };
  const Case cases[] = {
      {"server error", 500, false, false, false},
      {"refused by the project", 403, false, false, false},
      {"stall past the timeout", 200, true, false, false},
      {"certificate not trusted", 200, false, true, false},
      {"server down", 200, false, false, true},
  };
  TestCertificates stranger(dir.Path(), "stranger");
  int downPort = 0;
  {
    TestHttpsServer gone(certificates);
    gone.Start();
    downPort = gone.Port();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status = c.status;
    hold = c.stall;
    UserReportOptions options =
        Options(c.down ? "https://pub1ic@127.0.0.1:" + std::to_string(downPort) + "/42" : GoodDsn());
    if (c.untrusted) options.caFile = stranger.CaFile();
    options.requestTimeout = std::chrono::milliseconds(400);
    UserReportClient client(options);
    client.Configure({});
    frames = 0;
    Outcome outcome = Send(client, Create(client));
    EXPECT_EQ(outcome.results, std::vector<bool>{false});
    // The frames ran on while the upload waited.
    EXPECT_GT(frames, 20);
  }
  gate.Open();
}

// A malformed address is a mistake in the settings, warned of at start; an empty one (a build
// without a report service) only in a debug line then. Either way a report sent warns.
TEST_F(UserReportClientTest, WithoutAUsableAddressReportsAreRefusedWithAWarning) {
  struct Case {
    std::string dsn;
    int warningsAtStart;
  };
  for (const Case& c : {Case{"", 0}, Case{"https://127.0.0.1/42", 1}, Case{"http://key@127.0.0.1/42", 1},
                        Case{"https://s3cr3t@/42", 1}}) {
    SCOPED_TRACE(c.dsn);
    log.Clear();
    UserReportClient client(Options(c.dsn));
    client.Configure({});
    EXPECT_EQ(client.ProjectIdentifier(), "");
    EXPECT_EQ(client.ServiceUrl(), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "reportDsn"), c.warningsAtStart);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "reportDsn"), 1 - c.warningsAtStart);
    std::shared_ptr<UserReport> report = Create(client);
    EXPECT_EQ(report->projectIdentifier, "");
    Outcome outcome = Send(client, report);
    EXPECT_EQ(outcome.results, std::vector<bool>{false});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warningsAtStart + 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not sent"), 1);
    EXPECT_FALSE(log.Contains("s3cr3t"));
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(UserReportClientTest, APostGoesOutAsGivenAndItsAnswerComesInAnUpdate) {
  std::string body, type;
  server.Server().Post("/api/userreporting/projects/42/ping", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    body = req.body;
    type = req.get_header_value("Content-Type");
    res.status = 204;
  });
  UserReportClient client(Options(GoodDsn()));
  std::optional<bool> success;
  client.Post(client.ServiceUrl() + "/api/userreporting/projects/42/ping", "application/json", "\"Ping\"", nullptr,
              [&](bool ok, const std::string&) {
                EXPECT_TRUE(inUpdate);
                success = ok;
              });
  EXPECT_TRUE(FramesUntil(client, [&] { return success.has_value(); }));
  EXPECT_TRUE(*success);
  std::lock_guard lock(mutex);
  EXPECT_EQ(body, "\"Ping\"");
  EXPECT_EQ(type, "application/json");
}

TEST_F(UserReportClientTest, AStalledPostDoesNotHoldAReportBack) {
  server.Server().Post("/api/userreporting/projects/42/ping", [this](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    res.status = 200;
  });
  UserReportClient client(Options(GoodDsn()));
  client.Configure({});
  std::optional<bool> pinged;
  client.Post(client.ServiceUrl() + "/api/userreporting/projects/42/ping", "application/json", "\"Ping\"", nullptr,
              [&](bool ok, const std::string&) { pinged = ok; });
  ASSERT_TRUE(gate.WaitForArrival());
  EXPECT_EQ(Send(client, Create(client)).results, std::vector<bool>{true});
  EXPECT_FALSE(pinged.has_value());
  gate.Open();
  EXPECT_TRUE(FramesUntil(client, [&] { return pinged.has_value(); }));
  EXPECT_TRUE(*pinged);
}

TEST_F(UserReportClientTest, SelfReportingFilesOneReportPerIntervalForErrorsInTheLog) {
  UserReportOptions options = Options(GoodDsn());
  options.selfReportInterval = std::chrono::seconds(60);
  UserReportClient client(options);
  client.Configure({});
  engine::Log::Error("Store: before the switch");
  Frame(client);
  client.SetSelfReporting(true);
  for (int i = 0; i < 5; ++i) Frame(client);
  EXPECT_TRUE(Requests().empty()) << "an error from before the switch was reported";

  engine::Log::Error("Store: cannot write BEST_SCORE");
  ASSERT_TRUE(FramesUntil(client, [&] { return Requests().size() == 1; }));
  engine::Log::Error("Store: again");
  for (int i = 0; i < 30; ++i) Frame(client);  // half a second on the client's clock
  now += 61;
  engine::Log::Error("Store: a minute later");
  ASSERT_TRUE(FramesUntil(client, [&] { return Requests().size() == 2; }));
  client.SetSelfReporting(false);
  engine::Log::Error("Store: switched off");
  now += 61;
  for (int i = 0; i < 30; ++i) Frame(client);
  ASSERT_EQ(Requests().size(), 2u);

  // Errors of the game, filed with the errors while the player's reports go as feedback.
  json first = ReadEnvelope(dir.Path(), Requests()[0].body);
  EXPECT_EQ(first["items"][0]["headers"]["type"], "event");
  EXPECT_EQ(first["items"][0]["json"]["message"], "Store: cannot write BEST_SCORE");
  EXPECT_EQ(first["items"][0]["json"]["tags"]["Kind"], "Self");
  json second = ReadEnvelope(dir.Path(), Requests()[1].body);
  EXPECT_EQ(second["items"][0]["json"]["message"], "Store: a minute later");
}

TEST_F(UserReportClientTest, ResultsAreToldToAnalyticsOnlyWhileSwitchedOn) {
  std::vector<bool> told;
  UserReportOptions options = Options(GoodDsn());
  options.reportSentEvent = [&](bool sent) { told.push_back(sent); };
  UserReportClient client(options);
  client.Configure({});
  Send(client, Create(client));
  EXPECT_TRUE(told.empty());
  client.SetSendEventsToAnalytics(true);
  Send(client, Create(client));
  status = 500;
  Send(client, Create(client));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(EnvelopeTest, TheFeedbackMessageJoinsSubjectAndDescriptionUpToTheServersLimit) {
  using kits::user_report::Envelope;
  const std::string longText(Envelope::MaxFeedbackMessage - 1, 'x');
  struct Case {
    std::string summary, description, message;
  };
  const Case cases[] = {
      {"Тема", "Текст", "Тема\n\nТекст"},
      {"Тема", "", "Тема"},
      {"", "Текст", "Текст"},
      // Cut after whole characters: the two-byte letter at the limit stays whole.
      {longText, "ййй", longText + "\n"},
      {"", longText + "йй", longText + "й"},
      // Broken bytes count as the replacement characters the server sees.
      {"", longText + "\xff\xff", longText + "\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary.substr(0, 10) + "|" + c.description.substr(0, 10));
    UserReport report;
    report.summary = c.summary;
    report.fields = {{"Description", c.description}};
    Envelope::Identity identity{Envelope::NewEventId(), 1766534400000, "zobrin-run", "1.0.0", 60};
    std::string body = Envelope::Build(report, identity);
    std::size_t header = body.find('\n') + 1;
    std::size_t payload = body.find('\n', header) + 1;
    json event = json::parse(body.substr(payload, body.find('\n', payload) - payload));
    EXPECT_EQ(event["contexts"]["feedback"]["message"], c.message);
    EXPECT_FALSE(event["contexts"]["feedback"].contains("contact_email"));
  }
}

TEST(PathMaskTest, TheDataAndHomeFoldersAreWrittenSoThatTheyNameNoOne) {
  using kits::user_report::PathMask;
  struct Case {
    std::string data, home, line, masked;
  };
  const Case cases[] = {
      {"/home/al/.local/share/zobrin-run", "/home/al", "Store opened: /home/al/.local/share/zobrin-run/prefs.db",
       "Store opened: <data>/prefs.db"},
      {"/home/al/.local/share/zobrin-run/", "/home/al/", "Settings: /home/al/my.json is not valid JSON",
       "Settings: ~/my.json is not valid JSON"},
      {"/srv/zr", "/home/al", "Sprite 'x' not found under /home/al/src/assets/art; data in /srv/zr",
       "Sprite 'x' not found under ~/src/assets/art; data in <data>"},
      // Whole components only: another login, a longer folder name, the same path under another root.
      {"/srv/zr", "/home/al", "/home/alice/x /srv/zr-old/y /var/srv/zr/z", "/home/alice/x /srv/zr-old/y /var/srv/zr/z"},
      {"/srv/zr", "/home/al", "'/home/al' (/srv/zr)", "'~' (<data>)"},
      // The root and relative folders mask nothing.
      {"/", "", "Store opened: /prefs.db", "Store opened: /prefs.db"},
      {"", "/", "Store opened: /prefs.db", "Store opened: /prefs.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(PathMask(c.data, c.home).Apply(c.line), c.masked);
  }

  // A folder reached through a link is known by both names; a relative one by its absolute path.
  testing_support::TempDir dir;
  const std::string real = dir.File("real"), link = dir.File("link");
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, link);
  PathMask linked(link, "");
  EXPECT_EQ(linked.Apply(link + "/prefs.db and " + real + "/prefs.db"), "<data>/prefs.db and <data>/prefs.db");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(PathMask("data-here", "").Apply(cwd + "/data-here/prefs.db in data-here"),
            "<data>/prefs.db in data-here");
}

TEST(DsnTest, ParsesTheServiceAddressAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    const char* envelopeUrl;  // nullptr: refused
    const char* key;
    const char* project;
  };
  const Case cases[] = {
      {"https://abc123@reports.example.org/42", "https://reports.example.org/api/42/envelope/", "abc123", "42"},
      {"HTTPS://abc@127.0.0.1:8443/7", "https://127.0.0.1:8443/api/7/envelope/", "abc", "7"},
      {"https://abc@host/tracker/sub/42/", "https://host/tracker/sub/api/42/envelope/", "abc", "42"},
      {"https://abc:secret@host/42", "https://host/api/42/envelope/", "abc", "42"},
      {"https://abc@[::1]:9000/5", "https://[::1]:9000/api/5/envelope/", "abc", "5"},
      {"", nullptr, "", ""},
      {"http://abc@host/42", nullptr, "", ""},
      {"https://host/42", nullptr, "", ""},
      {"https://abc@host", nullptr, "", ""},
      {"https://abc@host/", nullptr, "", ""},
      {"https://abc@/42", nullptr, "", ""},
      {"https://abc@host:0/42", nullptr, "", ""},
      {"https://abc@host:99999/42", nullptr, "", ""},
      {"https://abc@evil.example/x?y=1/42", nullptr, "", ""},
      {"https://abc@host/42#frag", nullptr, "", ""},
      {"https://abc@host/../42", nullptr, "", ""},
      {"https://a b@host/42", nullptr, "", ""},
      {"https://abc@ho st/42", nullptr, "", ""},
      {"https://abc@host/4 2", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    std::optional<Dsn> dsn = Dsn::Parse(c.text, &why);
    if (!c.envelopeUrl) {
      EXPECT_FALSE(dsn.has_value());
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(dsn.has_value()) << why;
    EXPECT_EQ(dsn->EnvelopeUrl(), c.envelopeUrl);
    EXPECT_EQ(dsn->publicKey, c.key);
    EXPECT_EQ(dsn->projectId, c.project);
  }
}

TEST(LogRingTest, KeepsTheNewestLinesInOrderWithTheirLevels) {
  kits::user_report::LogRing ring(3);
  engine::Log::Debug("one");
  engine::Log::Warning("two");
  engine::Log::Error("three");
  engine::Log::Debug("four");
  std::vector<kits::user_report::LogEvent> events = ring.Snapshot();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].message, "two");
  EXPECT_EQ(events[0].level, kits::user_report::EventLevel::Warning);
  EXPECT_EQ(events[1].level, kits::user_report::EventLevel::Error);
  EXPECT_EQ(events[2].message, "four");
  EXPECT_GT(events[2].unixMs, 1'600'000'000'000);
  ring.SetCapacity(1);
  ASSERT_EQ(ring.Snapshot().size(), 1u);
  EXPECT_EQ(ring.Snapshot()[0].message, "four");
  EXPECT_EQ(ring.ErrorCount(), 1u);
}

// What the game logged before the report client was made (its start-up) is kept too; an
// error among those lines is not a new one.
TEST(LogRingTest, KeepsTheLinesFromBeforeItWasMadeWithoutCountingTheirErrors) {
  engine::Log::Error("Audio: no audio device");
  kits::user_report::LogRing ring(engine::Log::RecentLines);
  engine::Log::Debug("Launches: 1");
  std::vector<kits::user_report::LogEvent> events = ring.Snapshot();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2].message, "Audio: no audio device");
  EXPECT_EQ(events[events.size() - 2].level, kits::user_report::EventLevel::Error);
  EXPECT_GT(events[events.size() - 2].unixMs, 1'600'000'000'000);
  EXPECT_EQ(events.back().message, "Launches: 1");
  EXPECT_EQ(ring.ErrorCount(), 0u);
}

TEST(FrameMeasuresTest, OneSamplePerFramesAndOnlyTheNewestKept) {
  kits::user_report::FrameMeasures measures(2, 3, [] { return std::int64_t{7}; });
  for (double frame : {0.010, 0.020, 0.030, 0.040, 0.040, 0.100, 0.001, 0.001, 0.001, 0.5}) measures.AddFrame(frame, 1);
  std::vector<FrameMeasure> kept = measures.Snapshot();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].frame, 6);
  EXPECT_DOUBLE_EQ(kept[0].frameTimeAverageMs, 60.0);
  EXPECT_DOUBLE_EQ(kept[0].frameTimeMaxMs, 100.0);
  EXPECT_EQ(kept[1].frame, 9);
  EXPECT_DOUBLE_EQ(kept[1].frameTimeMaxMs, 1.0);
  EXPECT_EQ(kept[1].residentBytes, 7);
  EXPECT_GT(kits::user_report::FrameMeasures::ProcessResidentBytes(), 0);
}

}  // namespace
}  // namespace report_tests
