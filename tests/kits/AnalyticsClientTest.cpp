/*
 * Exercises AnalyticsClient from outside, through the outbox file it writes, the HTTPS requests it
 * sends and the warnings it logs. One fixture runs the client without a server, so events simply
 * collect on disk; the derived one adds a local server that records each upload and answers as
 * scripted. Results arrive asynchronously, so a test either polls until file and requests reach
 * the expected state or closes the client's scope and inspects what its destructor left. An event
 * leaves the outbox when the server accepts it or refuses it for good, and stays there through
 * temporary failures.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "kits/analytics/AnalyticsClient.hpp"
#include "tests/support/Gate.hpp"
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

// Leaves host and key unset, which keeps the client offline. Every client in a test shares the one
// temporary folder, so a second client sees what the first left behind.
class AnalyticsClientTest : public ::testing::Test {
 protected:
  AnalyticsOptions Options() const {
    AnalyticsOptions options;
    options.dataFolder = dir.Path();
    // Retries follow within 5 to 20 ms, which keeps tests with several failures in a row quick.
    options.initialBackoff = std::chrono::milliseconds(5);
    options.maxBackoff = std::chrono::milliseconds(20);
    return options;
  }
  std::string OutboxPath() const { return dir.File("analytics_outbox.jsonl"); }
  // Reads the file afresh on each call. A file that does not exist gives an empty list, just like
  // an emptied one, and a last line without a newline still counts.
  std::vector<std::string> OutboxLines() const {
    std::vector<std::string> lines;
    std::ifstream in(OutboxPath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Throws on a line that is not JSON or has no seq, so it also checks that the outbox holds
  // nothing unreadable.
  std::vector<std::int64_t> OutboxSeqs() const {
    std::vector<std::int64_t> seqs;
    for (const auto& line : OutboxLines()) seqs.push_back(json::parse(line).at("seq").get<std::int64_t>());
    return seqs;
  }
  // The temporary stream closes at the end of the statement, so the content is on disk before a
  // client is started. Earlier content is replaced.
  void WriteOutbox(const std::string& content) const { std::ofstream(OutboxPath(), std::ios::binary) << content; }
  // The time grows with seq, one millisecond per number, so the expected timestamp of an event can
  // be worked out from its seq. No uuid is included.
  static std::string EventLine(const std::string& name, std::int64_t seq) {
    return json{{"name", name}, {"params", json::object()}, {"time", 1700000000000 + seq}, {"seq", seq}}.dump();
  }
  int Warnings(std::string_view text = "Analytics") const { return log.Count(LogLevel::Warning, text); }

  testing_support::TempDir dir;
  engine::LogCapture log;
};

TEST_F(AnalyticsClientTest, EventsAreAppendedAsJsonLinesInOrder) {
  // Taken before the client exists and again after it is gone, so every event time must fall
  // between the two readings.
  auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  {
    AnalyticsClient client(Options());
    client.CustomEvent("score_reached", {{"score", 12}});
    client.CustomEvent("app_store_open", {{"app_store_name", std::string("Google Play")}});
    client.CustomEvent("report_cancel", {});
    // Polled while the client is still alive, which shows that events reach the disk without
    // waiting for shutdown.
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
  std::set<std::string> uuids;
  for (const json& event : {first, second, third}) {
    auto time = event.at("time").get<std::int64_t>();
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    // Version 7: the first 48 bits are the event's own time.
    std::string uuid = event.at("uuid").get<std::string>();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '7');
    // Characters 0 to 7 and 9 to 12 are the first twelve hex digits, 48 bits in all; the hyphen at
    // index 8 is skipped. Index 14, checked above, follows the second hyphen and holds the version
    // digit.
    EXPECT_EQ(std::stoll(uuid.substr(0, 8) + uuid.substr(9, 4), nullptr, 16), time);
    uuids.insert(uuid);
  }
  // Events logged within the same millisecond share those leading bits, so the rest of the uuid
  // has to tell them apart.
  EXPECT_EQ(uuids.size(), 3u);
  EXPECT_EQ(OutboxSeqs(), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsClientTest, ShutdownWritesEverythingStillQueued) {
  {
    AnalyticsClient client(Options());
    // Nothing waits for the writes here: the client is destroyed right after the last call, so its
    // destructor has to drain the queue.
    for (int i = 0; i < 200; ++i) client.CustomEvent("score_reached", {{"score", i}});
  }
  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(json::parse(lines.back()).at("params").at("score"), 199);
}

TEST_F(AnalyticsClientTest, TheOutboxIsBoundedByDroppingTheOldestEvents) {
  AnalyticsOptions options = Options();
  // Forty events of more than 100 bytes each come to well over 4000 bytes, so most of them cannot
  // stay.
  options.maxOutboxBytes = 700;
  {
    AnalyticsClient client(options);
    for (int i = 0; i < 40; ++i) client.CustomEvent("score_reached", {{"score", i}});
  }
  EXPECT_LE(std::filesystem::file_size(OutboxPath()), 700u);
  auto seqs = OutboxSeqs();
  // At least two survivors are needed, or the loop below would compare nothing.
  ASSERT_GE(seqs.size(), 2u);
  EXPECT_EQ(seqs.back(), 39);  // the newest survive, contiguous
  for (std::size_t i = 1; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], seqs[i - 1] + 1);
  // A first number above 0 proves that old events really were dropped. However many went, the
  // warning is logged once.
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
    // Has to read the file left by the first client to know that 0 and 1 are taken; its own event
    // then becomes 2.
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
  // Only the lines with seq 4 and 6 are usable. The others are plain text, an array, an object
  // without a name and a line cut off mid-write with no newline. The new event gets 7, one past
  // the highest number kept, and must not be glued to the torn tail.
  WriteOutbox(EventLine("a", 4) + "\nnot json\n[1,2]\n{\"seq\": 5}\n" + EventLine("b", 6) + "\n{\"name\":\"torn\",\"se");
  {
    AnalyticsClient client(Options());
    client.CustomEvent("c", {});
  }
  EXPECT_EQ(OutboxSeqs(), (std::vector<std::int64_t>{4, 6, 7}));
  EXPECT_EQ(Warnings(), 1);
}

// Adds a local HTTPS server with its own certificate authority. A test installs the handler
// through Serve or HoldUploads, which also start the server, and only then creates a client.
class AnalyticsUploadTest : public AnalyticsClientTest {
 protected:
  // The default is a plain success; an empty retryAfter means that the header is not sent.
  struct Answer {
    int status = 200;
    std::string retryAfter;
  };
  struct Received {
    std::string body;
    std::string contentType;
    // Steady clock, so the gap between two requests can be measured even if the system time is
    // adjusted.
    std::chrono::steady_clock::time_point at;
  };

  AnalyticsOptions UploadOptions() const {
    AnalyticsOptions options = Options();
    options.host = server.Url("");
    options.apiKey = "phc_test_key";
    options.caFile = certificates.CaFile();
    return options;
  }
  // Answers the n-th request (from 0) with answers[n], later ones with 200; records them.
  void Serve(std::vector<Answer> answers) {
    // The list is captured by copy because the handler outlives this call. An empty list accepts
    // every request.
    Serve([answers](const json&, std::size_t n) { return n < answers.size() ? answers[n] : Answer{}; });
  }
  void Serve(std::function<Answer(const json& body, std::size_t n)> answer) {
    server.Server().Post("/batch/", [this, answer](const httplib::Request& req, httplib::Response& res) {
      std::size_t n = 0;
      {
        // Handlers run on the server's threads while the test reads the same list, so recording
        // and numbering happen under one lock. The answer is worked out after the lock is
        // released.
        std::lock_guard lock(mutex);
        received.push_back({req.body, req.get_header_value("Content-Type"), std::chrono::steady_clock::now()});
        n = received.size() - 1;
      }
      // Parsing without exceptions turns a malformed body into a discarded value, so a bad upload
      // still gets its scripted answer.
      Answer a = answer(json::parse(req.body, nullptr, false), n);
      res.status = a.status;
      if (!a.retryAfter.empty()) res.set_header("Retry-After", a.retryAfter);
    });
    server.Start();
  }
  // The server sits on every upload until the returned gate opens. The handler shares the gate,
  // since it may still be leaving Wait() when the test ends.
  std::shared_ptr<testing_support::Gate> HoldUploads() {
    // Uploads held here are not recorded, so Requests stays empty; tests wait on the gate to learn
    // that one has arrived.
    auto gate = std::make_shared<testing_support::Gate>();
    server.Server().Post("/batch/", [gate](const httplib::Request&, httplib::Response& res) {
      gate->Wait();
      res.status = 200;
    });
    server.Start();
    return gate;
  }
  // Returns a copy made under the lock, so callers can go through it while further requests come
  // in.
  std::vector<Received> Requests() {
    std::lock_guard lock(mutex);
    return received;
  }
  std::vector<json> Bodies() {
    std::vector<json> bodies;
    for (const Received& r : Requests()) bodies.push_back(json::parse(r.body));
    return bodies;
  }
  // On the wire the name is under "event", whereas an outbox line keeps it under "name".
  static std::vector<std::string> Names(const json& body) {
    std::vector<std::string> names;
    for (const json& event : body.at("batch")) names.push_back(event.at("event").get<std::string>());
    return names;
  }
  // Unix ms of an RFC 3339 UTC time with milliseconds; -1 when it is not one.
  static std::int64_t ParseTime(const std::string& text) {
    std::tm tm{};
    int ms = 0;
    char zone = 0;
    // All eight fields must be read, the zone letter included. The length of 24 fits
    // 2023-11-14T22:13:20.001Z exactly and rules out trailing text or a shorter fraction.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms, &zone) != 8 ||
        zone != 'Z' || text.size() != 24) {
      return -1;
    }
    // std::tm counts years from 1900 and months from 0. timegm then reads the fields as UTC,
    // whatever the time zone of the machine.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + ms;
  }
  // Runs Debian's python3-jsonschema on the body; the output is empty when it conforms.
  std::string SchemaErrors(const std::string& body) const {
    std::string file = dir.File("body.json");
    std::ofstream(file, std::ios::binary) << body;
    // With -c, argv[1] is the schema and argv[2] the body. Standard error is merged into the
    // output because popen reads only standard output, and a failed validation prints its
    // traceback to the former.
    std::string command = std::string("/usr/bin/python3 -c 'import json, sys, jsonschema; "
                                      "jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))' ") +
                          ZOBRIN_SOURCE_DIR "/tests/kits/capture-batch.schema.json " + file + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot run python3";
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    // Gives a silent failure some text, so that an empty result can only mean that the body
    // conforms.
    if (status != 0 && output.empty()) output = "python3 failed with status " + std::to_string(status);
    return status == 0 ? std::string() : output;
  }

  // Declared before the server, which is constructed from it.
  kits_tests::TestCertificates certificates{dir.Path(), "collector"};
  kits_tests::TestHttpsServer server{certificates};
  std::mutex mutex;
  std::vector<Received> received;
};

TEST_F(AnalyticsUploadTest, BatchesFollowTheCaptureFormat) {
  Serve(std::vector<Answer>{});
  {
    AnalyticsClient client(UploadOptions());
    client.CustomEvent("score_reached", {{"score", 12}});
    client.CustomEvent("app_store_open", {{"app_store_name", std::string("Google Play")}});
    client.CustomEvent("share_game", {});
    // How the three events are split into batches depends on timing, so this adds up events over
    // all bodies instead of counting requests. The empty outbox shows that the answers were
    // processed too.
    ASSERT_TRUE(PollUntil([&] {
      std::size_t events = 0;
      for (const json& body : Bodies()) events += body.at("batch").size();
      return events == 3 && OutboxLines().empty();
    }));
  }
  std::set<std::string> distinctIds;
  std::vector<std::string> names;
  for (const Received& r : Requests()) {
    EXPECT_EQ(r.contentType, "application/json");
    EXPECT_EQ(SchemaErrors(r.body), "");
    json body = json::parse(r.body);
    EXPECT_EQ(body.at("api_key"), "phc_test_key");
    for (const json& event : body.at("batch")) {
      names.push_back(event.at("event").get<std::string>());
      distinctIds.insert(event.at("distinct_id").get<std::string>());
      // Timestamps in one fixed-width UTC format sort as text in time order, so comparing the
      // strings is enough.
      EXPECT_LE(event.at("timestamp").get<std::string>(), body.at("sent_at").get<std::string>());
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"score_reached", "app_store_open", "share_game"}));
  json first = Bodies().front().at("batch").front();
  EXPECT_TRUE(first.at("properties").at("score").is_number_integer());
  EXPECT_EQ(first.at("properties").at("score"), 12);
  // One install id, kept in its own file for the next start.
  ASSERT_EQ(distinctIds.size(), 1u);
  std::ifstream idFile(dir.File("analytics_install_id"));
  std::string storedId;
  std::getline(idFile, storedId);
  EXPECT_EQ(storedId, *distinctIds.begin());

  // The schema itself can fail: a score sent as text does not pass.
  json wrong = json::parse(Requests().front().body);
  wrong["batch"][0]["properties"]["score"] = "12";
  EXPECT_NE(SchemaErrors(wrong.dump()), "");
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsUploadTest, WaitingEventsArePostedInBatchesAndRemovedWhenAccepted) {
  std::string outbox;
  for (int seq = 0; seq < 5; ++seq) outbox += EventLine("e" + std::to_string(seq), seq) + "\n";
  WriteOutbox(outbox);  // left by a previous run of an older build: no uuids yet
  // Only the first request fails. With two events a batch, that makes four requests: e0 and e1,
  // the same pair again, e2 and e3, then e4 alone.
  Serve(std::vector<Answer>{{503, ""}});
  AnalyticsOptions options = UploadOptions();
  options.maxBatchEvents = 2;
  AnalyticsClient client(options);

  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 4 && OutboxLines().empty(); }));
  auto sent = Bodies();
  EXPECT_EQ(Names(sent[0]), (std::vector<std::string>{"e0", "e1"}));
  EXPECT_EQ(sent[1].at("batch"), sent[0].at("batch"));  // the retry derives the same uuids
  EXPECT_EQ(Names(sent[2]), (std::vector<std::string>{"e2", "e3"}));
  EXPECT_EQ(Names(sent[3]), (std::vector<std::string>{"e4"}));
  // Event e1 was stored with time 1700000000000 + 1, hence the .001 at the end.
  EXPECT_EQ(sent[0].at("batch")[1].at("timestamp"), "2023-11-14T22:13:20.001Z");  // the stored time
  EXPECT_NE(sent[0].at("batch")[0].at("uuid"), sent[0].at("batch")[1].at("uuid"));

  // An event logged after the backlog has drained must still trigger an upload of its own.
  client.CustomEvent("score_reached", {{"score", 3}});
  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 5 && OutboxLines().empty(); }));
  EXPECT_EQ(Names(Bodies()[4]), (std::vector<std::string>{"score_reached"}));
}

TEST_F(AnalyticsUploadTest, ARetriedEventKeepsItsUuidAndTimestamp) {
  // Five failures and then the default 200 make six requests. 408 belongs here although it is a
  // 4xx status: it is retried, not treated as a refusal.
  Serve(std::vector<Answer>{{503, ""}, {500, ""}, {408, ""}, {502, ""}, {504, ""}});
  AnalyticsClient client(UploadOptions());
  client.CustomEvent("score_reached", {{"score", 0}});

  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 6 && OutboxLines().empty(); }));
  auto sent = Bodies();
  for (const json& body : sent) {
    ASSERT_EQ(body.at("batch").size(), 1u);
    EXPECT_EQ(body.at("batch")[0].at("uuid"), sent[0].at("batch")[0].at("uuid"));
    EXPECT_EQ(body.at("batch")[0].at("timestamp"), sent[0].at("batch")[0].at("timestamp"));
  }
  // Five failed attempts give one warning, and the success that follows adds none.
  EXPECT_EQ(Warnings("upload of 1 events failed"), 1);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(AnalyticsUploadTest, ARefusedBatchIsDroppedAfterOneRequestAndTheNextGoesOut) {
  for (int status : {400, 401, 403}) {
    SCOPED_TRACE(status);
    // Each status starts from an empty outbox and log, with its own server and counter, so that
    // the first request is again the one refused.
    std::filesystem::remove(OutboxPath());
    log.Clear();
    testing_support::TempDir serverDir;
    kits_tests::TestCertificates serverCertificates(serverDir.Path(), "refusing");
    kits_tests::TestHttpsServer refusing(serverCertificates);
    std::atomic<int> requests{0};
    std::vector<std::vector<std::string>> names;
    std::mutex namesMutex;
    refusing.Server().Post("/batch/", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(namesMutex);
      names.push_back(Names(json::parse(req.body)));
      res.status = ++requests == 1 ? status : 200;
    });
    refusing.Start();
    AnalyticsOptions options = UploadOptions();
    // Host and certificate file are both replaced, since this server has its own authority and the
    // fixture's server is not started in this test.
    options.host = refusing.Url("");
    options.caFile = serverCertificates.CaFile();
    AnalyticsClient client(options);
    client.CustomEvent("report_submit", {});
    // The only request so far was refused, so an empty outbox here means that the event was
    // dropped and not delivered.
    ASSERT_TRUE(PollUntil([&] { return requests.load() == 1 && OutboxLines().empty(); }));
    client.CustomEvent("report_cancel", {});
    ASSERT_TRUE(PollUntil([&] { return requests.load() == 2 && OutboxLines().empty(); }));
    std::lock_guard lock(namesMutex);
    EXPECT_EQ(names, (std::vector<std::vector<std::string>>{{"report_submit"}, {"report_cancel"}}));
    EXPECT_EQ(Warnings("refused 1 events (HTTP " + std::to_string(status)), 1);
    EXPECT_EQ(Warnings(), 1);
  }
}

TEST_F(AnalyticsUploadTest, EachKindOfRefusalGetsItsOwnWarningOncePerInterval) {
  // A bad batch, a bad key (twice), then an event too large even alone.
  Serve(std::vector<Answer>{{400, ""}, {401, ""}, {403, ""}, {413, ""}});
  AnalyticsClient client(UploadOptions());
  for (const char* name : {"a", "b", "c", "d"}) {
    // Waiting for each event to finish before sending the next keeps every event in its own
    // request, so a gets 400, b 401, c 403 and d 413.
    const std::size_t before = Requests().size();
    client.CustomEvent(name, {});
    ASSERT_TRUE(PollUntil([&] { return Requests().size() == before + 1 && OutboxLines().empty(); }));
  }
  EXPECT_EQ(Warnings("(HTTP 400)"), 1);
  EXPECT_EQ(Warnings("check analyticsApiKey"), 1);
  EXPECT_EQ(Warnings("too large (HTTP 413)"), 1);
  // Four refusals give three warnings, because 401 and 403 count as the same kind and the second
  // falls within the interval of the first.
  EXPECT_EQ(Warnings(), 3);
}

TEST_F(AnalyticsUploadTest, AtExitTheUploadInFlightMayFinishWithinTheGraceAndNoLonger) {
  // A gate of each case's own: a held handler goes on once its case opens it. The handler owns
  // them with the test, since its thread can still be leaving a gate when the test body ends.
  struct Held {
    // Gates of earlier cases are kept until the end, and unique_ptr keeps their addresses fixed
    // while the vector grows.
    std::vector<std::unique_ptr<testing_support::Gate>> gates;
    std::atomic<testing_support::Gate*> gate{nullptr};
    std::atomic<int> requests{0};
  };
  auto held = std::make_shared<Held>();
  std::atomic<testing_support::Gate*>& gate = held->gate;
  std::atomic<int>& requests = held->requests;
  server.Server().Post("/batch/", [held](const httplib::Request&, httplib::Response& res) {
    // Counted before the wait, so the number is already up to date once the test has seen the
    // arrival. The gate is loaded once on arrival, which ties a held handler to the gate of its
    // own case.
    ++held->requests;
    held->gate.load()->Wait();
    res.status = 200;
  });
  server.Start();
  struct Case {
    const char* what;
    std::chrono::milliseconds grace;
    bool answered;         // the server answers as the client closes
    std::size_t leftOver;  // outbox lines for the next start
  };
  // Generous graces, so that the answer comes within them however slow the machine.
  const Case cases[] = {{"answered in time", std::chrono::seconds(30), true, 0},
                        {"server sits on it", std::chrono::milliseconds(50), false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(OutboxPath());
    requests = 0;
    held->gates.push_back(std::make_unique<testing_support::Gate>());
    gate = held->gates.back().get();
    AnalyticsOptions options = UploadOptions();
    options.exitGrace = c.grace;
    {
      AnalyticsClient client(options);
      client.CustomEvent("report_submit", {});
      // The scope must not close before the upload has reached the server, or there would be
      // nothing in flight for the grace to apply to.
      ASSERT_TRUE(gate.load()->WaitForArrival());
      if (c.answered) gate.load()->Open();
    }
    // An answer within 30 s removes the event, while one still outstanding after 50 ms leaves it
    // in the file.
    EXPECT_EQ(OutboxLines().size(), c.leftOver);
    EXPECT_EQ(requests.load(), 1);  // none started while closing
    gate.load()->Open();  // lets a held handler go
  }
}

TEST_F(AnalyticsUploadTest, TooManyRequestsWaitsAtLeastTheRetryAfter) {
  Serve(std::vector<Answer>{{429, "1"}});
  AnalyticsClient client(UploadOptions());  // its own backoff is a few milliseconds
  client.CustomEvent("score_reached", {{"score", 5}});

  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 2 && OutboxLines().empty(); }));
  auto requests = Requests();
  // The first time is recorded before the 429 goes out, so the gap covers the whole wait. The
  // client's own backoff ends at 20 ms and could not explain a full second.
  EXPECT_GE(requests[1].at - requests[0].at, std::chrono::seconds(1));
  EXPECT_EQ(Names(json::parse(requests[1].body)), (std::vector<std::string>{"score_reached"}));
}

TEST_F(AnalyticsUploadTest, ABatchTooLargeIsHalvedDownToOneEventWhichIsThenDropped) {
  std::string outbox;
  for (const char* name : {"e0", "e1", "huge", "e3"}) {
    // The length of the text so far serves as seq: it starts at 0 and grows with each line, so the
    // numbers are unique and ascending.
    outbox += EventLine(name, static_cast<std::int64_t>(outbox.size())) + "\n";
  }
  WriteOutbox(outbox);
  // Takes single events only, and never the one called "huge".
  Serve([](const json& body, std::size_t) {
    const json& batch = body.at("batch");
    bool refused = batch.size() > 1 || batch[0].at("event") == "huge";
    return Answer{refused ? 413 : 200, ""};
  });
  AnalyticsClient client(UploadOptions());

  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 6 && OutboxLines().empty(); }));
  std::vector<std::size_t> sizes;
  for (const json& body : Bodies()) sizes.push_back(body.at("batch").size());
  // All four are refused, then e0 and e1 together. After that single events go out: e0 and e1
  // pass, huge is refused alone and dropped, e3 passes. The batch size does not grow back between
  // them.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 2, 1, 1, 1, 1}));
  EXPECT_EQ(Names(Bodies()[4]), (std::vector<std::string>{"huge"}));
  EXPECT_EQ(Names(Bodies()[5]), (std::vector<std::string>{"e3"}));
  // Halving is silent; only the event that is really lost gets a warning.
  EXPECT_EQ(Warnings("too large"), 1);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(AnalyticsUploadTest, EventsQueuedOfflineArriveWithTheirOwnTimesAfterARestart) {
  auto now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  auto before = now();
  {
    AnalyticsClient offline(Options());  // no server configured
    offline.CustomEvent("score_reached", {{"score", 40}});
    offline.CustomEvent("share_score", {});
  }
  auto after = now();
  // Read between the two clients, so the upload can be compared with what was on disk before it
  // began.
  std::vector<std::string> storedUuids;
  for (const auto& line : OutboxLines()) storedUuids.push_back(json::parse(line).at("uuid").get<std::string>());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the upload comes visibly later

  Serve(std::vector<Answer>{});
  AnalyticsClient online(UploadOptions());
  ASSERT_TRUE(PollUntil([&] { return Requests().size() == 1 && OutboxLines().empty(); }));
  json body = Bodies()[0];
  ASSERT_EQ(body.at("batch").size(), 2u);
  // Strictly later than the offline phase, which holds because of the pause above. The event times
  // below must still lie inside that phase.
  EXPECT_GT(ParseTime(body.at("sent_at").get<std::string>()), after);
  for (std::size_t i = 0; i < 2; ++i) {
    const json& event = body.at("batch")[i];
    std::int64_t at = ParseTime(event.at("timestamp").get<std::string>());
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
    EXPECT_EQ(event.at("uuid"), storedUuids[i]);
  }
}

TEST_F(AnalyticsUploadTest, UnreachableOrUntrustedServersKeepTheEvents) {
  Serve(std::vector<Answer>{});
  testing_support::TempDir otherDir;
  // A second authority that did not sign the server's certificate, so a client trusting only this
  // one must reject the connection.
  kits_tests::TestCertificates otherCa(otherDir.Path(), "other");
  struct Case {
    const char* what;
    std::string host;
    std::string caFile;
  };
  const Case cases[] = {
      {"untrusted certificate", server.Url(""), otherCa.CaFile()},
      {"nothing listening", "https://127.0.0.1:1", certificates.CaFile()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(OutboxPath());
    log.Clear();
    AnalyticsOptions options = Options();
    options.host = c.host;
    options.apiKey = "phc_test_key";
    options.caFile = c.caFile;
    {
      AnalyticsClient client(options);
      client.CustomEvent("score_reached", {{"score", 1}});
      // The warning is the sign that an attempt has failed; closing the client earlier might end
      // the test before anything was tried.
      ASSERT_TRUE(PollUntil([&] { return Warnings() > 0; }));
    }
    EXPECT_EQ(OutboxLines().size(), 1u);
    EXPECT_EQ(Warnings(), 1);
  }
  // The fixture's server was running throughout, so this shows that the handshake failed before
  // any event data was sent.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(AnalyticsUploadTest, ShutdownAbortsAnUploadTheServerSitsOn) {
  const auto gate = HoldUploads();
  AnalyticsOptions options = UploadOptions();
  // Far longer than the 30 s allowed below, so a request timeout cannot be what ends the upload.
  options.requestTimeout = std::chrono::minutes(10);
  auto client = std::make_unique<AnalyticsClient>(options);
  client->CustomEvent("report_submit", {});
  ASSERT_TRUE(gate->WaitForArrival());
  client->CustomEvent("report_cancel", {});

  // Destruction runs on another thread so that a client that hangs shows up as a failed wait
  // instead of blocking the test.
  auto destroyed = std::async(std::launch::async, [&client] { client.reset(); });
  // The server never answered and the upload reports progress without ever asking to stop: only
  // the wake-up of the shutdown can have ended it.
  bool done = destroyed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Opened only after the result is taken, and before the final wait, so that a stuck upload can
  // finish and the thread can end.
  gate->Open();
  EXPECT_TRUE(done);
  destroyed.wait();
  auto lines = OutboxLines();
  ASSERT_EQ(lines.size(), 2u);  // not accepted, so both stay for the next start
  EXPECT_EQ(json::parse(lines[1]).at("name"), "report_cancel");
  // An upload cut short by shutdown is not reported as a failure.
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(AnalyticsUploadTest, AnEventLoggedDuringASlowUploadIsOnDiskBeforeTheUploadEnds) {
  const auto gate = HoldUploads();
  AnalyticsOptions options = UploadOptions();
  options.requestTimeout = std::chrono::minutes(10);
  AnalyticsClient client(options);
  client.CustomEvent("score_reached", {{"score", 1}});
  ASSERT_TRUE(gate->WaitForArrival());
  client.CustomEvent("score_reached", {{"score", 2}});
  // The server still holds the first upload: a kill now must not lose the second event.
  bool written = PollUntil([&] { return OutboxLines().size() == 2; });
  gate->Open();
  EXPECT_TRUE(written);
}

}  // namespace
