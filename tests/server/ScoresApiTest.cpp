// The scores service's API, run as its own process against a single redis-server and against a
// three-master Redis Cluster, both started here once for the whole binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "kits/scores/ScoresClient.hpp"
#include "server/RedisClient.hpp"
#include "src/modules/internal/DailyCalendar.hpp"
#include "tests/server/DailyRuns.hpp"
#include "tests/server/RedisServers.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace scores_tests {
namespace {

using Game::Replay;
using Modules::Internal::DailyCalendar;
using nlohmann::json;

std::string Day(int offset) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return DailyCalendar::FormatDate(
      static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count() / 86400) + offset);
}

// A fresh player id: 32 hex digits, from a counter no two tests share.
std::string NewId() {
  static int next = 0;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%08x%08x%016x", static_cast<unsigned>(::getpid()), 0xabcdu, ++next);
  return buffer;
}
const std::string Secret(64, 'a');
const std::string OtherSecret(64, 'b');

// Waits until `done` holds, looking again every 10 ms for at most `seconds`; whether it held.
// Generous: on a loaded machine the other processes and threads may be far behind.
bool WaitFor(const std::function<bool()>& done, int seconds = 120) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// One Redis (single or cluster) and one service on it.
struct Deployment {
  testing_support::TempDir dir;
  std::vector<std::unique_ptr<RedisProcess>> redis;
  std::string redisAddress;
  std::unique_ptr<sdl_tests::Conversation> service;
  int port = 0;
  std::vector<std::string> extraFlags;

  bool StartService() {
    std::vector<std::string> argv{ZOBRIN_SCORES_BIN, "--redis", redisAddress, "--listen", "127.0.0.1:0",
                                  "--threads", "4", "--per-id", "5", "--per-address", "1000", "--trusted-proxy",
                                  "127.0.0.1", "--max-replay-bytes", "4096", "--max-replay-steps", "4000"};
    // A Redis that is slow to answer on a loaded machine is not away: only one that is not
    // there at all answers 503 here.
    argv.insert(argv.end(), {"--redis-timeout-ms", "30000"});
    argv.insert(argv.end(), extraFlags.begin(), extraFlags.end());
    service = std::make_unique<sdl_tests::Conversation>(argv, dir.Path());
    const std::string line = service->Receive(120);
    const std::size_t at = line.find("://127.0.0.1:");
    if (at == std::string::npos) return false;
    port = std::atoi(line.c_str() + at + 13);
    return port > 0;
  }
};

enum class Kind { Single, Cluster };

std::unique_ptr<Deployment> StartSingle(std::function<bool(Deployment&)> prepare = {}) {
  auto d = std::make_unique<Deployment>();
  if (prepare && !prepare(*d)) return nullptr;
  const std::string socket = d->dir.File("redis.sock");
  d->redis.push_back(std::make_unique<RedisProcess>(
      d->dir.Path(), std::vector<std::string>{"--port", "0", "--unixsocket", socket, "--appendonly", "yes",
                                              "--appendfsync", "everysec", "--save", ""}));
  d->redisAddress = "unix:" + socket;
  if (d->redis[0]->Start(d->redisAddress) != RedisProcess::Outcome::Answering) {
    ADD_FAILURE() << "redis-server: " << d->redis[0]->Log();
    return nullptr;
  }
  if (!d->StartService()) return nullptr;
  return d;
}

std::unique_ptr<Deployment> StartCluster() {
  auto d = std::make_unique<Deployment>();
  std::vector<std::string> create = {"/usr/bin/redis-cli", "--cluster", "create"};
  std::vector<std::string> nodes;
  for (int i = 0; i < 3; ++i) {
    int port = 0;
    auto p = StartClusterNode(d->dir.File("node" + std::to_string(i)), port);
    if (!p) {
      ADD_FAILURE() << "no cluster node started";
      return nullptr;
    }
    d->redis.push_back(std::move(p));
    nodes.push_back("127.0.0.1:" + std::to_string(port));
  }
  d->redisAddress = nodes[0];
  create.insert(create.end(), nodes.begin(), nodes.end());
  create.insert(create.end(), {"--cluster-replicas", "0", "--cluster-yes"});
  std::string output;
  if (RunCommand(create, output, 300) != 0) {
    ADD_FAILURE() << output;
    return nullptr;
  }
  // Every node sees the whole cluster up before the service starts.
  for (const std::string& node : nodes) {
    scores::RedisEndpoint endpoint;
    scores::RedisEndpoint::Parse(node, endpoint);
    const bool up = WaitFor([&] {
      try {
        scores::RedisClient c(endpoint, 5000);
        return c.Command({"CLUSTER", "INFO"}, "").str.find("cluster_state:ok") != std::string::npos;
      } catch (const scores::RedisUnavailable&) {
        return false;
      }
    });
    if (!up) {
      ADD_FAILURE() << node << " never saw the cluster up";
      return nullptr;
    }
  }
  if (!d->StartService()) return nullptr;
  return d;
}

class ScoresApiTest : public testing::TestWithParam<Kind> {
 protected:
  static void TearDownTestSuite() {
    single.reset();
    cluster.reset();
  }

  void SetUp() override {
    std::unique_ptr<Deployment>& d = GetParam() == Kind::Single ? single : cluster;
    if (!d) d = GetParam() == Kind::Single ? StartSingle() : StartCluster();
    ASSERT_TRUE(d) << "redis-server or the service did not start (scripts/install-deps test installs redis)";
    deployment = d.get();
    client = std::make_unique<httplib::Client>("127.0.0.1", d->port);
    client->set_read_timeout(20, 0);
  }

  void TearDown() override {
    if (HasFailure() && deployment && deployment->service) std::fprintf(stderr, "service: %s\n", deployment->service->Errors().c_str());
  }

  struct Answer {
    int status = 0;
    json body;
    std::string retryAfter;
  };

  Answer Post(const std::string& date, const json& body, const std::string& from = "10.0.0.1") {
    const httplib::Result r =
        client->Post(("/v1/daily/" + date + "/runs").c_str(), {{"X-Forwarded-For", from}}, body.dump(), "application/json");
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false), r->get_header_value("Retry-After")};
  }
  Answer Submit(const std::string& date, const Replay& replay, const std::string& id, const std::string& secret = Secret,
                const std::string& name = "") {
    json body = {{"replay", Base64(replay.Encode())}, {"id", id}, {"secret", secret}};
    if (!name.empty()) body["name"] = name;
    return Post(date, body);
  }
  Answer Get(const std::string& path) {
    const httplib::Result r = client->Get(path.c_str());
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false), ""};
  }

  static inline std::unique_ptr<Deployment> single, cluster;
  Deployment* deployment = nullptr;
  std::unique_ptr<httplib::Client> client;
};

TEST_P(ScoresApiTest, AVerifiedRunIsRankedWithTheServersOwnScoreAndItsBestKept) {
  const std::string date = Day(0);
  const std::string a = NewId(), b = NewId();
  const Replay forty = DailyRun(date, 40, Replay::EndCause::Obstacle);
  Answer first = Submit(date, forty, a, Secret, "  Zoë Ivanova ");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.body["score"], forty.score);
  EXPECT_EQ(first.body["rank"], 1);

  const Replay more = DailyRun(date, 60, Replay::EndCause::TimeOut);
  Answer second = Submit(date, more, b, Secret, "Борис");
  ASSERT_EQ(second.status, 200) << second.body;
  EXPECT_EQ(second.body["rank"], 1);
  const long long total = second.body["total"];

  // A worse run keeps the best.
  Answer worse = Submit(date, DailyRun(date, 5, Replay::EndCause::Obstacle), b);
  ASSERT_EQ(worse.status, 200) << worse.body;
  EXPECT_EQ(worse.body["score"], 5);
  EXPECT_EQ(worse.body["best"], more.score);
  EXPECT_EQ(worse.body["rank"], 1);
  EXPECT_EQ(worse.body["total"], total);

  Answer player = Get("/v1/daily/" + date + "/players/" + a);
  ASSERT_EQ(player.status, 200);
  EXPECT_EQ(player.body["best"], forty.score);
  EXPECT_EQ(player.body["rank"], 2);
  EXPECT_EQ(Get("/v1/daily/" + date + "/players/" + NewId()).status, 404);

  Answer top = Get("/v1/daily/" + date + "/top?limit=2");
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["entries"].size(), 2u);
  EXPECT_EQ(top.body["entries"][0]["name"], "Борис");
  EXPECT_EQ(top.body["entries"][0]["score"], more.score);
  // The name is kept trimmed.
  EXPECT_EQ(top.body["entries"][1]["name"], "Zoë Ivanova");
  EXPECT_EQ(top.body["total"], total);
  EXPECT_LE(Get("/v1/daily/" + date + "/top?limit=1000").body["entries"].size(), 100u);
}

TEST_P(ScoresApiTest, ForgedOrForeignReplaysAreRefusedWithAReason) {
  const std::string date = Day(0);
  const Replay honest = DailyRun(date, 30, Replay::EndCause::Obstacle);
  const Replay timedOut = DailyRun(date, 30, Replay::EndCause::TimeOut);
  Replay::Frame tap;
  tap.dt = 1.0f / 60;
  tap.Add(Replay::Op::Left);
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a claimed score", [&] { Replay r = honest; r.score = 999; return r.Encode(); }, "score or end"},
      {"a tap after the end", [&] { Replay r = honest; r.frames.push_back(tap); return r.Encode(); }, "after the end"},
      {"a clock that ran out earlier", [&] { Replay r = timedOut; r.frames.push_back(tap); return r.Encode(); },
       "ran out earlier"},
      {"another date", [&] { return DailyRun(Day(-1), 30, Replay::EndCause::Obstacle).Encode(); }, "this date"},
      {"another version", [&] { Replay r = honest; r.version = "0.0.1"; return r.Encode(); }, "version"},
      {"a normal game", [&] { Replay r = honest; r.mode = Replay::Mode::Normal; r.date.clear(); return r.Encode(); },
       "daily"},
      {"another stem", [&] { Replay r = honest; r.seed ^= 1; return r.Encode(); }, "stem"},
      {"a damaged file", [&] { std::string s = honest.Encode(); s[s.size() / 2] ^= 0x55; return s; }, ""},
      {"over the size cap", [] { return std::string(5000, 'x'); }, "size cap"},
      // 1 ms frames: 5 s of reach time is more clock steps than this service's budget (4000).
      {"too long to play", [&] { return DailyRun(date, 1, Replay::EndCause::TimeOut, 0.001f).Encode(); },
       "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = NewId();
    const Answer a = Post(date, {{"replay", Base64(c.bytes())}, {"id", id}, {"secret", Secret}}, "10.1.0.1");
    EXPECT_EQ(a.status, 422) << a.body;
    EXPECT_NE(a.body.value("error", "").find(c.reason), std::string::npos) << a.body;
    // Nothing of it reached the board.
    EXPECT_EQ(Get("/v1/daily/" + date + "/players/" + id).status, 404);
  }
}

TEST_P(ScoresApiTest, OnlyYesterdayTodayAndTomorrowAreOpen) {
  for (int offset : {-1, 0, 1}) {
    const std::string date = Day(offset);
    EXPECT_EQ(Submit(date, DailyRun(date, 3, Replay::EndCause::Obstacle), NewId()).status, 200) << date;
    EXPECT_EQ(Get("/v1/daily/" + date + "/top").status, 200);
  }
  for (int offset : {-2, 2, -400}) {
    const std::string date = Day(offset);
    EXPECT_EQ(Submit(date, DailyRun(date, 3, Replay::EndCause::Obstacle), NewId()).status, 422) << date;
    EXPECT_EQ(Get("/v1/daily/" + date + "/top").status, 422) << date;
  }
  EXPECT_EQ(Get("/v1/daily/2027-02-30/top").status, 404);
}

TEST_P(ScoresApiTest, NobodyButThePlayerCanOverwriteTheEntry) {
  const std::string date = Day(0);
  const std::string id = NewId();
  ASSERT_EQ(Submit(date, DailyRun(date, 10, Replay::EndCause::Obstacle), id, Secret, "Owner").status, 200);
  const Answer stolen = Submit(date, DailyRun(date, 50, Replay::EndCause::Obstacle), id, OtherSecret, "Thief");
  EXPECT_EQ(stolen.status, 403) << stolen.body;
  EXPECT_EQ(Get("/v1/daily/" + date + "/players/" + id).body["best"], DailyRun(date, 10, Replay::EndCause::Obstacle).score);
  // The secret holds on other days too.
  EXPECT_EQ(Submit(Day(1), DailyRun(Day(1), 10, Replay::EndCause::Obstacle), id, OtherSecret).status, 403);
  EXPECT_EQ(Submit(date, DailyRun(date, 50, Replay::EndCause::Obstacle), id, Secret).status, 200);
}

TEST_P(ScoresApiTest, MalformedSubmissionsAndNamesAreRefused) {
  const std::string date = Day(0);
  const std::string replay = Base64(DailyRun(date, 3, Replay::EndCause::Obstacle).Encode());
  struct Case {
    json body;
    int status;
  };
  const std::vector<Case> cases = {
      {json::array(), 400},
      {{{"replay", replay}, {"secret", Secret}}, 400},
      {{{"replay", replay}, {"id", "ABC"}, {"secret", Secret}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", "short"}}, 400},
      {{{"replay", "not base64!"}, {"id", NewId()}, {"secret", Secret}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", 42}}, 400},
      // Names: 3 to 16 letters of any script, digits, spaces, '-' and '_', trimmed.
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "ab"}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "  ab  "}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "seventeen chars!!"}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "<script>"}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "a\nb\tc"}}, 400},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "sixteen chars__x"}}, 200},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "李小龍-2"}}, 200},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}, {"name", "Ёлка_99"}}, 200},
      {{{"replay", replay}, {"id", NewId()}, {"secret", Secret}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    EXPECT_EQ(Post(date, c.body, "10.2.0.1").status, c.status);
  }
  // Bodies no JSON writer makes: cut short, a name that is not UTF-8.
  for (const std::string& raw :
       {std::string("{"), R"({"replay":")" + replay + R"(","id":")" + NewId() + R"(","secret":")" + Secret +
                              "\",\"name\":\"\xff\xfe\xfd\"}"}) {
    const httplib::Result r = client->Post(("/v1/daily/" + date + "/runs").c_str(), raw, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << raw;
  }
}

TEST_P(ScoresApiTest, SubmissionsArePacedPerPlayerAndPerAddress) {
  const std::string date = Day(0);
  const Replay run = DailyRun(date, 3, Replay::EndCause::Obstacle);
  const std::string id = NewId();
  // This service allows 5 an hour per id.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Submit(date, run, id).status, 200) << i;
  const Answer refused = Submit(date, run, id);
  EXPECT_EQ(refused.status, 429);
  const int wait = std::atoi(refused.retryAfter.c_str());
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 3600);
  // Another player is not held up by it.
  EXPECT_EQ(Submit(date, run, NewId()).status, 200);
  // 1000 an hour per address: one address running through many ids is held up too.
  const json body = {{"replay", Base64(run.Encode())}, {"secret", Secret}};
  int accepted = 0;
  Answer last;
  for (int i = 0; i < 1001 && last.status != 429; ++i) {
    json b = body;
    b["id"] = NewId();
    last = Post(date, b, "10.9.9.9");
    accepted += last.status == 200;
  }
  EXPECT_EQ(last.status, 429);
  EXPECT_EQ(accepted, 1000);
}

TEST_P(ScoresApiTest, ADaysKeysLiveOnOneShardAndExpireAfterThirtyDays) {
  const std::string date = Day(0);
  ASSERT_EQ(Submit(date, DailyRun(date, 3, Replay::EndCause::Obstacle), NewId(), Secret, "Shard").status, 200);
  scores::RedisEndpoint endpoint;
  scores::RedisEndpoint::Parse(deployment->redisAddress, endpoint);
  scores::RedisClient redis(endpoint, 30000);
  const int day = DailyCalendar::ParseDate(date).value();
  for (const std::string& key : {"zr:{" + date + "}:best", "zr:{" + date + "}:names"}) {
    SCOPED_TRACE(key);
    const long long ttl = redis.Command({"TTL", key}, key).integer;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    EXPECT_NEAR(static_cast<double>(now + ttl), static_cast<double>((day + 31) * 86400LL), 5.0);
  }
  // Redis's own hashing puts them in one slot, so on one node of a cluster.
  const std::string best = "zr:{" + date + "}:best", names = "zr:{" + date + "}:names";
  const long long slot = redis.Command({"CLUSTER", "KEYSLOT", best}, "").integer;
  if (GetParam() == Kind::Cluster) {
    EXPECT_EQ(redis.Command({"CLUSTER", "KEYSLOT", names}, "").integer, slot);
    std::vector<std::string> inSlot;
    for (const scores::RedisReply& k :
         redis.Command({"CLUSTER", "GETKEYSINSLOT", std::to_string(slot), "100"}, best).elements)
      inSlot.push_back(k.str);
    EXPECT_THAT(inSlot, testing::IsSupersetOf({best, names}));
  }
}

// Redis stopped under a running service: 503 with a Retry-After, then, once it is back from its
// append-only file, the same board.
TEST(ScoresRestartTest, ARedisRestartAnswers503AndLosesNoBoard) {
  std::unique_ptr<Deployment> d = StartSingle();
  ASSERT_TRUE(d);
  httplib::Client client("127.0.0.1", d->port);
  client.set_read_timeout(20, 0);
  const std::string date = Day(0);
  const Replay run = DailyRun(date, 25, Replay::EndCause::Obstacle);
  const json body = {{"replay", Base64(run.Encode())}, {"id", NewId()}, {"secret", Secret}, {"name", "Keeper"}};
  const auto post = [&] {
    const httplib::Result r = client.Post(("/v1/daily/" + date + "/runs").c_str(), body.dump(), "application/json");
    return r ? r->status : 0;
  };
  ASSERT_EQ(post(), 200);
  d->redis[0]->Stop();
  const httplib::Result down = client.Get(("/v1/daily/" + date + "/top").c_str());
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 503);
  EXPECT_FALSE(down->get_header_value("Retry-After").empty());
  EXPECT_EQ(post(), 503);
  ASSERT_EQ(d->redis[0]->Start(d->redisAddress), RedisProcess::Outcome::Answering) << d->redis[0]->Log();
  const httplib::Result back = client.Get(("/v1/daily/" + date + "/top").c_str());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->status, 200);
  const json top = json::parse(back->body);
  ASSERT_EQ(top["entries"].size(), 1u);
  EXPECT_EQ(top["entries"][0]["name"], "Keeper");
  EXPECT_EQ(top["entries"][0]["score"], run.score);
}

// A service over TLS whose certificate only `caFile` trusts: a throwaway self-signed one.
std::unique_ptr<Deployment> StartTls(std::string& caFile) {
  return StartSingle([&](Deployment& dep) {
    caFile = dep.dir.File("cert.pem");
    const std::string key = dep.dir.File("key.pem");
    std::string output;
    if (RunCommand({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", caFile},
                   output, 300) != 0)
      return false;
    dep.extraFlags = {"--tls-cert", caFile, "--tls-key", key};
    return true;
  });
}

// --tls-cert/--tls-key: the same API over HTTPS for a client that trusts the certificate, and
// nothing for one that speaks plain HTTP.
TEST(ScoresTlsTest, ServesHttpsWithTheGivenCertificate) {
  std::string cert;
  std::unique_ptr<Deployment> d = StartTls(cert);
  ASSERT_TRUE(d);
  httplib::SSLClient tls("127.0.0.1", d->port);
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  const httplib::Result top = tls.Get(("/v1/daily/" + Day(0) + "/top").c_str());
  ASSERT_TRUE(top) << httplib::to_string(top.error());
  EXPECT_EQ(top->status, 200);
  httplib::Client plain("127.0.0.1", d->port);
  EXPECT_FALSE(plain.Get(("/v1/daily/" + Day(0) + "/top").c_str()));
}

// CORS: only the pages of the origins given by --allow-origin may read the answers, and a
// browser's preflight for the game's JSON post is answered for them alone.
TEST(ScoresCorsTest, OnlyTheAllowedOriginsMayCallFromAPage) {
  const std::string game = "http://127.0.0.1:5555";
  const std::string other = "https://game.example.com";
  std::unique_ptr<Deployment> d = StartSingle([&](Deployment& dep) {
    dep.extraFlags = {"--allow-origin", game, "--allow-origin", other};
    return true;
  });
  ASSERT_TRUE(d);
  std::unique_ptr<Deployment> closed = StartSingle();
  ASSERT_TRUE(closed);
  const std::string date = Day(0);
  const std::string top = "/v1/daily/" + date + "/top";
  const std::string runs = "/v1/daily/" + date + "/runs";
  const json run = {
      {"replay", Base64(DailyRun(date, 4, Replay::EndCause::Obstacle).Encode())}, {"id", NewId()}, {"secret", Secret}};
  const httplib::Headers preflight = {{"Access-Control-Request-Method", "POST"},
                                      {"Access-Control-Request-Headers", "content-type"}};
  const struct {
    const char* what;
    Deployment* service;
    const char* method;
    std::string path;
    std::string origin;  // "" sends none
    int status;
    bool allowed;
  } cases[] = {
      {"preflight, allowed", d.get(), "OPTIONS", runs, game, 204, true},
      {"preflight, the second allowed", d.get(), "OPTIONS", runs, other, 204, true},
      {"preflight, another port", d.get(), "OPTIONS", runs, "http://127.0.0.1:5556", 403, false},
      {"preflight, a longer host", d.get(), "OPTIONS", runs, other + ".evil.example", 403, false},
      {"preflight, another scheme", d.get(), "OPTIONS", runs, "http://game.example.com", 403, false},
      {"preflight, none allowed", closed.get(), "OPTIONS", runs, game, 403, false},
      {"options without an origin", d.get(), "OPTIONS", runs, "", 204, false},
      {"post, allowed", d.get(), "POST", runs, game, 200, true},
      {"get, allowed", d.get(), "GET", top, other, 200, true},
      {"get, not allowed", d.get(), "GET", top, "https://evil.example", 200, false},
      {"get, none allowed", closed.get(), "GET", top, game, 200, false},
      {"get, no origin", d.get(), "GET", top, "", 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Client client("127.0.0.1", c.service->port);
    client.set_read_timeout(20, 0);
    httplib::Headers headers;
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    const bool isPreflight = std::string(c.method) == "OPTIONS";
    const httplib::Result r = [&] {
      if (isPreflight) {
        httplib::Request req;
        req.method = "OPTIONS";
        req.path = c.path;
        req.headers = headers;
        if (!c.origin.empty()) req.headers.insert(preflight.begin(), preflight.end());
        return client.send(req);
      }
      if (std::string(c.method) == "POST") return client.Post(c.path.c_str(), headers, run.dump(), "application/json");
      return client.Get(c.path.c_str(), headers);
    }();
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status) << r->body;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Credentials"));
    if (c.allowed && isPreflight) {
      EXPECT_THAT(r->get_header_value("Access-Control-Allow-Methods"), testing::HasSubstr("POST"));
      EXPECT_THAT(r->get_header_value("Access-Control-Allow-Headers"), testing::HasSubstr("Content-Type"));
    }
    if (c.allowed && !isPreflight) {
      EXPECT_THAT(r->get_header_value("Access-Control-Expose-Headers"), testing::HasSubstr("Retry-After"));
    }
    // An answer that depends on the origin says so to the caches between.
    if (c.service == d.get()) {
      EXPECT_EQ(r->get_header_value("Vary"), "Origin");
    }
  }
}

TEST(ScoresCorsTest, AnOriginFlagNamesOneExactOrigin) {
  testing_support::TempDir dir;
  for (const char* origin :
       {"*", "https://game.example.com/", "https://game.example.com/play", "game.example.com", "ftp://game.example.com",
        "https://Game.example.com", "https://game.example.com:", "https://game.example.com:99999", "https://:8080"}) {
    SCOPED_TRACE(origin);
    const sdl_tests::ProcessResult r = sdl_tests::RunProcess(
        {ZOBRIN_SCORES_BIN, "--redis", "127.0.0.1:1", "--allow-origin", origin}, dir.Path(), {}, 20);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, testing::HasSubstr("--allow-origin"));
  }
}

// The game's client of the boards, as the game makes it, on a data folder of the test's own.
kits::scores::ScoresOptions ClientOptions(const std::string& folder, int port, const std::string& caFile) {
  kits::scores::ScoresOptions o;
  o.baseUrl = "https://127.0.0.1:" + std::to_string(port);
  o.caFile = caFile;
  o.dataFolder = folder;
  o.retryDelay = std::chrono::milliseconds(100);
  return o;
}

// Polls as the main thread does, until `count` answers came (fewer when they do not): the final
// ones, or with `queued` the ones that say a run waits.
std::vector<kits::scores::ScoresResult> Answers(kits::scores::ScoresClient& client, std::size_t count,
                                                bool queued = false) {
  std::vector<kits::scores::ScoresResult> got;
  WaitFor([&] {
    client.Poll([&](const kits::scores::ScoresResult& r) {
      if (r.queued == queued) got.push_back(r);
    });
    return got.size() >= count;
  });
  return got;
}

// The boards asked for, as the main thread takes them.
std::vector<kits::scores::ScoresBoard> Boards(kits::scores::IScoresClient& client, std::size_t count) {
  std::vector<kits::scores::ScoresBoard> got;
  WaitFor([&] {
    client.PollBoards([&](const kits::scores::ScoresBoard& b) { got.push_back(b); });
    return got.size() >= count;
  });
  return got;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A service over TLS and a data folder of the game's.
class ScoresClientTest : public testing::Test {
 protected:
  void SetUp() override {
    d = StartTls(caFile);
    ASSERT_TRUE(d);
  }
  std::string caFile;
  std::unique_ptr<Deployment> d;
  testing_support::TempDir data;
  const std::string date = Day(0);
};

// The game's side over TLS: a run goes out with the player made on first use, comes back with
// the service's own score and rank, and shows on the board under that player's id.
TEST_F(ScoresClientTest, ARunReachesTheBoardWithTheServicesScore) {
  const Replay run = DailyRun(date, 30, Replay::EndCause::Obstacle);
  {
    kits::scores::ScoresClient client(ClientOptions(data.Path(), d->port, caFile));
    client.Submit(date, run.Encode(), "Gamer");
    const auto answers = Answers(client, 1);
    ASSERT_EQ(answers.size(), 1u) << d->service->Errors();
    EXPECT_TRUE(answers[0].accepted) << answers[0].reason;
    EXPECT_EQ(answers[0].score, run.score);
    EXPECT_EQ(answers[0].rank, 1);
    EXPECT_EQ(answers[0].total, 1);
  }
  EXPECT_EQ(json::parse(Slurp(data.File("scores_outbox"))), json::array());
  const json player = json::parse(Slurp(data.File("scores_player")));
  httplib::SSLClient tls("127.0.0.1", d->port);
  tls.set_ca_cert_path(caFile.c_str());
  tls.enable_server_certificate_verification(true);
  const httplib::Result entry = tls.Get(("/v1/daily/" + date + "/players/" + player["id"].get<std::string>()).c_str());
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->status, 200) << entry->body;
  const httplib::Result top = tls.Get(("/v1/daily/" + date + "/top").c_str());
  ASSERT_TRUE(top);
  const json board = json::parse(top->body);
  ASSERT_EQ(board["entries"].size(), 1u);
  EXPECT_EQ(board["entries"][0]["name"], "Gamer");
  EXPECT_EQ(board["entries"][0]["score"], run.score);
  // Nothing the service writes holds the secret.
  EXPECT_EQ(d->service->Errors().find(player["secret"].get<std::string>()), std::string::npos);
}

// Offline, the run waits in the outbox; the next client on the same folder (the next start)
// sends it once the service is there.
TEST_F(ScoresClientTest, AnOfflineRunWaitsAndGoesOutLater) {
  const Replay run = DailyRun(date, 12, Replay::EndCause::TimeOut);
  const int livePort = d->port;
  {
    // Nothing listens there: the service is "away", and the client says the run waits.
    const RefusedPort away;
    kits::scores::ScoresClient client(ClientOptions(data.Path(), away.Port(), caFile));
    client.Submit(date, run.Encode(), "");
    const auto waits = Answers(client, 1, true);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].date, date);
  }
  const json waiting = json::parse(Slurp(data.File("scores_outbox")));
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]["date"], date);
  EXPECT_FALSE(waiting[0].contains("secret"));

  kits::scores::ScoresClient later(ClientOptions(data.Path(), livePort, caFile));
  const auto answers = Answers(later, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].accepted) << answers[0].reason;
  EXPECT_EQ(answers[0].score, run.score);
  EXPECT_EQ(json::parse(Slurp(data.File("scores_outbox"))), json::array());
}

// A run the service refuses for good is answered as refused, with its reason, and dropped;
// the next one still goes.
TEST_F(ScoresClientTest, ARefusedRunIsDroppedAndTheNextGoes) {
  const Replay good = DailyRun(date, 8, Replay::EndCause::Obstacle);
  const struct {
    const char* what;
    std::string date;
    std::string replay;
  } refused[] = {
      {"another day's run", Day(-1), good.Encode()},
      {"not a replay", date, std::string(40, 'x')},
  };
  kits::scores::ScoresClient client(ClientOptions(data.Path(), d->port, caFile));
  for (const auto& c : refused) client.Submit(c.date, c.replay, "");
  client.Submit(date, good.Encode(), "");
  const auto answers = Answers(client, 3);
  ASSERT_EQ(answers.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(refused[i].what);
    EXPECT_FALSE(answers[i].accepted);
    EXPECT_GE(answers[i].status, 400);
    EXPECT_LT(answers[i].status, 500);
    EXPECT_FALSE(answers[i].reason.empty());
  }
  EXPECT_TRUE(answers[2].accepted) << answers[2].reason;
  EXPECT_EQ(answers[2].score, good.score);
}

// The top of the board comes back best first with the names as sent, cut to the size asked
// for, after the runs queued before it; a day nobody played is an empty board, and a service
// that is not there gives no board.
TEST_F(ScoresClientTest, TheTopOfTheBoardComesBackBestFirst) {
  const struct {
    const char* name;
    int points;
  } players[] = {{"Ann", 5}, {"", 9}, {"\u0417\u043e\u0431\u0440\u0438\u043d", 14}, {"  Bob_2  ", 3}};
  std::vector<std::unique_ptr<testing_support::TempDir>> folders;
  std::vector<kits::scores::ScoresResult> answers;
  for (const auto& p : players) {
    folders.push_back(std::make_unique<testing_support::TempDir>());
    kits::scores::ScoresClient client(ClientOptions(folders.back()->Path(), d->port, caFile));
    client.Submit(date, DailyRun(date, p.points, Replay::EndCause::Obstacle).Encode(), p.name);
    const auto got = Answers(client, 1);
    ASSERT_EQ(got.size(), 1u) << d->service->Errors();
    ASSERT_TRUE(got[0].accepted) << got[0].reason;
    EXPECT_EQ(got[0].best, got[0].score);
    answers.push_back(got[0]);
  }
  // The last player asks for the top right behind its run: the run is on it.
  kits::scores::ScoresClient client(ClientOptions(folders.back()->Path(), d->port, caFile));
  client.Submit(date, DailyRun(date, 20, Replay::EndCause::Obstacle).Encode(), "Bob_2");
  client.FetchTop(date, 3);
  client.FetchTop(Day(1), 10);
  const auto boards = Boards(client, 2);
  ASSERT_EQ(boards.size(), 2u);
  const kits::scores::ScoresBoard& top = boards[0];
  ASSERT_TRUE(top.ok);
  EXPECT_EQ(top.date, date);
  EXPECT_EQ(top.total, 4);
  ASSERT_EQ(top.entries.size(), 3u);
  for (std::size_t i = 0; i < top.entries.size(); ++i) {
    EXPECT_EQ(top.entries[i].rank, static_cast<long long>(i) + 1);
    if (i > 0) {
      EXPECT_GE(top.entries[i - 1].score, top.entries[i].score);
    }
  }
  EXPECT_EQ(top.entries[0].name, "Bob_2");
  EXPECT_EQ(top.entries[1].name, players[2].name);
  EXPECT_EQ(top.entries[1].score, answers[2].score);
  EXPECT_EQ(top.entries[2].name, "");
  EXPECT_TRUE(boards[1].ok);
  EXPECT_EQ(boards[1].date, Day(1));
  EXPECT_TRUE(boards[1].entries.empty());

  const RefusedPort nothing;
  kits::scores::ScoresClient away(ClientOptions(folders[0]->Path(), nothing.Port(), caFile));
  away.FetchTop(date, 10);
  const auto none = Boards(away, 1);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_FALSE(none[0].ok);
  EXPECT_TRUE(none[0].entries.empty());
}

// The game's frames run as fast as the machine allows, and a loaded machine runs through any
// count of them sooner than the service answers: a script's wait on the service is bounded by
// the run's time limit instead, its frame limit being out of reach.
constexpr const char* ServiceWaitFrames = "1000000000";
constexpr int GameSeconds = 240;

// The dumped object named `name`, or null.
json Object(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}

// The game itself, headless: a name typed into the settings and a daily game reach the service
// over TLS; the results show the service's rank at the button's full size in the game's
// language, and its board, with the player's own line marked under the name it typed.
TEST_F(ScoresClientTest, TheGameShowsTheServicesRankAndBoardOnTheDailyResults) {
  // Each language's run is a player of its own (a data folder of its own), so the second is
  // one of two, and its board holds both names.
  const struct {
    const char* lang;
    std::string name;  // typed with spaces around, kept trimmed
    std::string plain;
    std::string rank;
    std::size_t lines;
  } cases[] = {{"EN", "Ann", "Daily " + date + "  \u00b7  Streak: 1", "#1 of 1", 1},
               {"RU", "\u0417\u043e\u0431\u0440\u0438\u043d",
                "\u0417\u0430\u0434\u0430\u043d\u0438\u0435 \u0434\u043d\u044f " + date +
                    "  \u00b7  \u0421\u0435\u0440\u0438\u044f: 1",
                " \u0438\u0437 2", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    testing_support::TempDir game;
    const json settings = {{"scoresUrl", "https://127.0.0.1:" + std::to_string(d->port)}, {"caFile", caFile}};
    std::ofstream(game.File("settings.json")) << settings.dump();
    std::ofstream(game.File("flow.txt"))
        << "pref-text LANG " << c.lang
        << "\nframes 2\npress SettingsButton\nframes 2\npress NameField\ntype NameField \"  " << c.name
        << "  \"\nkey enter\nexpect prefs.PLAYER_NAME " << c.name
        << "\nkey back\nframes 2\npress DailyButton\nframes 2\ntap-left\ntap-left\ntap-right\ntap-right\n"
           "wait-until game.over == true 2000\nwait-until objects.StatsPanel.active == true 2000\n"
           "wait-until objects.BoardText.text != \""
        << (std::string(c.lang) == "EN" ? "Top 10" : "\u0422\u043e\u043f-10") << "\" " << ServiceWaitFrames
        << "\nframes 2\ndump rank.json\npress BoardButton\n"
        << "wait-until objects.BoardStatusText.active == false " << ServiceWaitFrames << "\nframes 2\n";
    const sdl_tests::ProcessResult r =
        sdl_tests::RunProcess({ZOBRIN_GAME_BIN, "--headless", "--size", "540x960", "--fixed-dt", "0.0166667",
                               "--data-dir", game.File("data"), "--settings", game.File("settings.json"), "--script",
                               game.File("flow.txt"), "--date", date, "--dump", game.File("end.json")},
                              game.Path(), {}, GameSeconds);
    ASSERT_EQ(r.status, 0) << r.err;
    const json atRank = json::parse(Slurp(game.File("rank.json")));
    EXPECT_EQ(Object(atRank, "DailyResultText")["text"], c.plain);
    const json rank = Object(atRank, "BoardText");
    EXPECT_NE(rank["text"].get<std::string>().find(c.rank), std::string::npos) << rank["text"];
    // Not squeezed: the caption's own size.
    EXPECT_EQ(rank["drawn"]["fontSize"], 52.0) << rank["text"];

    const json dump = json::parse(Slurp(game.File("end.json")));
    std::size_t shown = 0;
    std::string marked;
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      if (!Object(dump, "BoardLine" + n)["active"].get<bool>()) continue;
      ++shown;
      EXPECT_EQ(Object(dump, "BoardRank" + n)["text"], n);
      if (Object(dump, "BoardMark" + n)["active"].get<bool>()) marked += Object(dump, "BoardName" + n)["text"];
    }
    EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(marked, c.name);

    const std::string secret = json::parse(Slurp(game.File("data/scores_player")))["secret"];
    for (const std::string& output : {r.err, r.out, Slurp(game.File("end.json")), Slurp(game.File("rank.json"))})
      EXPECT_EQ(output.find(secret), std::string::npos);
  }
  // The names are the board's own, as the service keeps them.
  httplib::SSLClient tls("127.0.0.1", d->port);
  tls.set_ca_cert_path(caFile.c_str());
  tls.enable_server_certificate_verification(true);
  const httplib::Result top = tls.Get(("/v1/daily/" + date + "/top").c_str());
  ASSERT_TRUE(top);
  std::vector<std::string> names;
  ASSERT_EQ(top->status, 200) << top->body;
  const json board = json::parse(top->body);
  for (const json& e : board["entries"]) names.push_back(e["name"]);
  EXPECT_THAT(names, testing::UnorderedElementsAre(cases[0].name, cases[1].name));
}

// With the service out of reach the results still come, and the board says it is unavailable
// in the game's language; the run waits in the outbox.
TEST(ScoresGameOfflineTest, TheBoardSaysItIsUnavailable) {
  const struct {
    const char* lang;
    std::string status;
  } cases[] = {{"EN", "The board is unavailable right now"},
               {"RU", "\u0422\u0430\u0431\u043b\u0438\u0446\u0430 \u0441\u0435\u0439\u0447\u0430\u0441 "
                      "\u043d\u0435\u0434\u043e\u0441\u0442\u0443\u043f\u043d\u0430"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    testing_support::TempDir game;
    const RefusedPort away;
    const json settings = {{"scoresUrl", "https://127.0.0.1:" + std::to_string(away.Port())}};
    std::ofstream(game.File("settings.json")) << settings.dump();
    std::ofstream(game.File("flow.txt")) << "pref-text LANG " << c.lang
                                         << "\nframes 2\npress DailyButton\nframes 2\ntap-left\ntap-right\n"
                                            "wait-until game.over == true 2000\n"
                                            "wait-until objects.StatsPanel.active == true 2000\n"
                                            "press BoardButton\nwait-until objects.BoardStatusText.text == \""
                                         << c.status << "\" " << ServiceWaitFrames << "\n";
    const sdl_tests::ProcessResult r = sdl_tests::RunProcess(
        {ZOBRIN_GAME_BIN, "--headless", "--size", "540x960", "--fixed-dt", "0.0166667", "--data-dir", game.File("data"),
         "--settings", game.File("settings.json"), "--script", game.File("flow.txt"), "--date", Day(0)},
        game.Path(), {}, GameSeconds);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(Slurp(game.File("data/scores_outbox"))).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Redis, ScoresApiTest, testing::Values(Kind::Single, Kind::Cluster),
                         [](const testing::TestParamInfo<Kind>& param) {
                           return param.param == Kind::Single ? "Single" : "Cluster";
                         });

}  // namespace
}  // namespace scores_tests
