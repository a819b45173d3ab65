/*
 * Checks a client that answers typed reads from JSON documents laid over each other: a fetched or
 * cached value wins over the default file, and the caller's default comes last. The tests put
 * files in a temporary folder or register a handler on a local HTTPS server, and then construct
 * the client, which starts its fetch by itself. Since the fetch runs in the background, they poll
 * for a sign that it was handled: a changed value, the cache file or a log line. The captured log
 * also shows that a fault warns once and that a good run does not warn.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/Log.hpp"
#include "kits/remote_config/RemoteConfigClient.hpp"
#include "tests/support/Gate.hpp"
#include "tests/kits/Poll.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using engine::LogLevel;
using kits::remote_config::RemoteConfigClient;
using kits::remote_config::RemoteConfigOptions;
using kits_tests::PollUntil;

class RemoteConfigClientTest : public ::testing::Test {
 protected:
  // No endpoint is set, so a client built from these options works from files alone. The limit of
  // 1024 bytes is what makes the documents padded with 1100 characters oversized.
  RemoteConfigOptions Options() const {
    RemoteConfigOptions options;
    options.dataFolder = dir.Path();
    options.maxDocumentBytes = 1024;
    return options;
  }
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(dir.File(name), std::ios::binary) << content;
  }
  // An absent file gives nullopt rather than an empty string, so a test can tell "no cache
  // written" from "an empty cache written".
  std::optional<std::string> ReadFile(const std::string& name) const {
    std::ifstream in(dir.File(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Warnings() const { return log.Count(LogLevel::Warning, "Remote config"); }

  testing_support::TempDir dir;
  // One capture lasts for the whole test, so tests that loop over cases call Clear() before each
  // client to count its warnings from zero.
  engine::LogCapture log;
};

TEST_F(RemoteConfigClientTest, WithoutFilesOrEndpointEveryGetterGivesItsDefault) {
  RemoteConfigClient client(Options());
  EXPECT_EQ(client.GetInt("ad_show_game_overs", 6), 6);
  EXPECT_FALSE(client.GetBool("share_game_remove_ads", false));
  EXPECT_TRUE(client.GetBool("share_game_remove_ads", true));
  EXPECT_FLOAT_EQ(client.GetFloat("speed", 1.25f), 1.25f);
  EXPECT_EQ(client.GetString("motd", "hello"), "hello");
  EXPECT_EQ(Warnings(), 0);
}

// The layers merge by key, not by document: the cache holds "a" and "s" but not "b", so "a"
// becomes 10 while "b" still reads 2 from the default file.
TEST_F(RemoteConfigClientTest, DefaultFileAppliesAndCacheOverridesItKeyByKey) {
  WriteFile("remote_config_default.json", R"({"a": 1, "b": 2, "s": "from default"})");
  {
    RemoteConfigClient client(Options());
    EXPECT_EQ(client.GetInt("a", 0), 1);
    EXPECT_EQ(client.GetInt("b", 0), 2);
    EXPECT_EQ(client.GetString("s", ""), "from default");
    EXPECT_EQ(client.GetInt("missing", 77), 77);
  }
  WriteFile("remote_config_cache.json", R"({"a": 10, "s": "from cache"})");
  RemoteConfigClient client(Options());
  EXPECT_EQ(client.GetInt("a", 0), 10);
  EXPECT_EQ(client.GetInt("b", 0), 2);
  EXPECT_EQ(client.GetString("s", ""), "from cache");
  EXPECT_EQ(Warnings(), 0);
}

enum class Getter { Int, Bool, Float, String };

struct TypingCase {
  const char* json;  // the value of key "k"
  Getter getter;
  const char* expected;  // the value read, as text; the default when wrongly typed
  bool warns;
};

// The defaults -7, -7.5 and "dflt" are not stored in any row, so reading one back shows that the
// value was refused. For Bool the default equals a valid value, and there the warning count alone
// tells a stored false from a refused 0.
std::string Read(const RemoteConfigClient& client, Getter getter) {
  switch (getter) {
    case Getter::Int: return std::to_string(client.GetInt("k", -7));
    case Getter::Bool: return client.GetBool("k", false) ? "true" : "false";
    case Getter::Float: {
      // A stream prints 1.5 as "1.5", matching the table; std::to_string would give "1.500000".
      std::ostringstream text;
      text << client.GetFloat("k", -7.5f);
      return text.str();
    }
    case Getter::String: return client.GetString("k", "dflt");
  }
  return "?";
}

// What counts is the value, not its spelling: 6.0 is whole and passes as an int, 6.5 does not.
// 2147483647 is the largest int accepted, and one more gives the default instead of wrapping or
// clamping. 1e39 is a valid JSON number but lies beyond the range of float.
TEST_F(RemoteConfigClientTest, ValuesAreTypedStrictlyAndAWrongTypeWarnsOncePerKey) {
  const TypingCase cases[] = {
      {"6", Getter::Int, "6", false},
      {"6.0", Getter::Int, "6", false},
      {"-2147483648", Getter::Int, "-2147483648", false},
      {"2147483647", Getter::Int, "2147483647", false},
      {"2147483648", Getter::Int, "-7", true},
      {"-2147483649", Getter::Int, "-7", true},
      {"6.5", Getter::Int, "-7", true},
      {"\"6\"", Getter::Int, "-7", true},
      {"true", Getter::Int, "-7", true},
      {"null", Getter::Int, "-7", true},
      {"[6]", Getter::Int, "-7", true},
      {"true", Getter::Bool, "true", false},
      {"false", Getter::Bool, "false", false},
      {"1", Getter::Bool, "false", true},
      {"0", Getter::Bool, "false", true},
      {"\"true\"", Getter::Bool, "false", true},
      {"1.5", Getter::Float, "1.5", false},
      {"3", Getter::Float, "3", false},
      {"1e39", Getter::Float, "-7.5", true},
      {"\"1.5\"", Getter::Float, "-7.5", true},
      {"false", Getter::Float, "-7.5", true},
      {"\"abc\"", Getter::String, "abc", false},
      {"\"\"", Getter::String, "", false},
      {"5", Getter::String, "dflt", true},
      {"{\"x\": 1}", Getter::String, "dflt", true},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    WriteFile("remote_config_default.json", std::string(R"({"k": )") + c.json + "}");
    RemoteConfigClient client(Options());
    EXPECT_EQ(Read(client, c.getter), c.expected);
    EXPECT_EQ(Read(client, c.getter), c.expected);  // read every frame: still one warning
    EXPECT_EQ(Warnings(), c.warns ? 1 : 0);
  }
}

// The cut document and the padded ones hold k = 5, yet the read must give 3: a file that fails is
// dropped whole, with no part of it kept. The padded ones are well-formed JSON, so their size
// alone rules them out.
TEST_F(RemoteConfigClientTest, BadFilesGiveDefaultsWithOneWarning) {
  struct Case {
    const char* file;
    std::string content;
  };
  const Case cases[] = {
      {"remote_config_default.json", "{\"k\": 5"},
      {"remote_config_default.json", ""},
      {"remote_config_default.json", "[1, 2]"},
      {"remote_config_default.json", "42"},
      {"remote_config_default.json", "{\"k\": 5, \"pad\": \"" + std::string(1100, 'x') + "\"}"},
      {"remote_config_cache.json", "{\"k\": 5,,}"},
      {"remote_config_cache.json", "{\"k\": 5, \"pad\": \"" + std::string(1100, 'x') + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (": " + c.content.substr(0, 20)));
    log.Clear();
    // Both files go before each case. Otherwise the bad default file of an earlier row would still
    // be there for the cache rows and add a second warning.
    std::filesystem::remove(dir.File("remote_config_default.json"));
    std::filesystem::remove(dir.Path() + "/remote_config_cache.json");
    WriteFile(c.file, c.content);
    RemoteConfigClient client(Options());
    EXPECT_EQ(client.GetInt("k", 3), 3);
    EXPECT_EQ(Warnings(), 1);
  }
}

class RemoteConfigFetchTest : public RemoteConfigClientTest {
 protected:
  // The tests start the server before building a client from these options, because the client's
  // fetch begins without a further call.
  RemoteConfigOptions FetchOptions() const {
    RemoteConfigOptions options = Options();
    options.endpointUrl = server.Url("/config");
    options.caFile = certificates.CaFile();
    return options;
  }
  // Serves `body` with `status` at /config and counts the requests.
  void Serve(int status, std::string body) {
    // The status and body are captured by value because the handler runs after Serve() has
    // returned.
    server.Server().Get("/config", [this, status, body](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.status = status;
      res.set_content(body, "application/json");
    });
    server.Start();
  }

  kits_tests::TestCertificates certificates{dir.Path(), "remote"};
  kits_tests::TestHttpsServer server{certificates};
  // Atomic because the handler counts on a server thread while the test reads the number on its
  // own.
  std::atomic<int> requests{0};
};

TEST_F(RemoteConfigFetchTest, FetchedValuesApplyFromTheNextReadAndAreCachedForTheNextStart) {
  WriteFile("remote_config_default.json", R"({"ad_show_game_overs": 6, "launches_rate_game": 3})");
  Serve(200, R"({"ad_show_game_overs": 9, "share_game_remove_ads": true})");
  {
    RemoteConfigClient client(FetchOptions());
    ASSERT_TRUE(PollUntil([&] { return client.GetInt("ad_show_game_overs", 0) == 9; }));
    EXPECT_TRUE(client.GetBool("share_game_remove_ads", false));
    EXPECT_EQ(client.GetInt("launches_rate_game", 0), 3);  // untouched keys keep the default file's value
    // The new values and the cache file are awaited separately, so the test does not depend on
    // which of them appears first.
    ASSERT_TRUE(PollUntil([&] { return ReadFile("remote_config_cache.json").has_value(); }));
  }
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(Warnings(), 0);

  // Without an endpoint the 9 can only come from the cache file, and the 3 shows that the cache
  // did not displace the default file's other key.
  RemoteConfigClient nextStart(Options());  // offline this time
  EXPECT_EQ(nextStart.GetInt("ad_show_game_overs", 0), 9);
  EXPECT_TRUE(nextStart.GetBool("share_game_remove_ads", false));
  EXPECT_EQ(nextStart.GetInt("launches_rate_game", 0), 3);
}

TEST_F(RemoteConfigFetchTest, AWrongTypedFetchedValueGivesTheDefaultWithOneWarning) {
  Serve(200, R"({"ad_show_game_overs": "nine"})");
  RemoteConfigClient client(FetchOptions());
  // Before the document arrives, a read gives 6 as well, but without a warning. The cache file is
  // the sign that the fetch was handled, and its presence also shows that a wrongly typed value
  // does not keep a document from being cached: types are checked when a key is read.
  ASSERT_TRUE(PollUntil([&] { return ReadFile("remote_config_cache.json").has_value(); }));
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(client.GetInt("ad_show_game_overs", 6), 6);
  EXPECT_EQ(Warnings(), 1);
}

// Counting the hops: /config/2 goes to /config/1, /config/0 and then /moved.json, which is three
// redirects and still allowed. /config/3 needs a fourth and is refused. /config/plain redirects
// just once, but to an http address, which is refused too.
TEST_F(RemoteConfigFetchTest, AMovedDocumentIsFollowedOverHttpsUpToThreeRedirects) {
  // The document now lives on another server; /config/N sends on through N more redirects.
  kits_tests::TestHttpsServer newHome(certificates);
  newHome.Server().Get("/moved.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"k": 9})", "application/json");
  });
  newHome.Start();
  server.Server().Get(R"(/config/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    int more = std::stoi(req.matches[1]);
    res.set_redirect(more == 0 ? newHome.Url("/moved.json") : server.Url("/config/" + std::to_string(more - 1)), 301);
  });
  server.Server().Get("/config/plain", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://127.0.0.1:" + std::to_string(newHome.Port()) + "/moved.json", 302);
  });
  server.Start();
  struct Case {
    const char* path;
    int expected;  // 9: fetched; 6: the default file's value kept
  };
  const Case cases[] = {{"/config/0", 9}, {"/config/2", 9}, {"/config/3", 6}, {"/config/plain", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A cache left by a case that fetched 9 would give the next client k = 9 from the start, and
    // the cases that expect 6 would fail.
    std::filesystem::remove(dir.Path() + "/remote_config_cache.json");
    WriteFile("remote_config_default.json", R"({"k": 6})");
    log.Clear();
    RemoteConfigOptions options = FetchOptions();
    options.endpointUrl = server.Url(c.path);
    RemoteConfigClient client(options);
    if (c.expected == 9) {
      ASSERT_TRUE(PollUntil([&] { return client.GetInt("k", 0) == 9; }));
      ASSERT_TRUE(PollUntil([&] { return ReadFile("remote_config_cache.json").has_value(); }));
      EXPECT_EQ(Warnings(), 0);
    } else {
      // A refused redirect changes no value, so the warning is the sign that the fetch is over;
      // reading k before it would prove nothing.
      ASSERT_TRUE(PollUntil([&] { return Warnings() > 0; }));
      EXPECT_EQ(client.GetInt("k", 0), 6);
      EXPECT_EQ(Warnings(), 1);
    }
  }
}

struct BadResponse {
  const char* what;
  int status;
  std::string body;
};

// GoogleTest finds this by its name and prints the label instead of the parameter's raw bytes.
void PrintTo(const BadResponse& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from Test through its base, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RemoteConfigBadResponseTest : public RemoteConfigFetchTest,
                                    public ::testing::WithParamInterface<BadResponse> {};

// The default file says 6 and most bodies say 9, so a 6 after the warning shows that nothing of
// the answer was applied. The cache must stay absent, or the next start would load what this one
// refused.
TEST_P(RemoteConfigBadResponseTest, KeepsTheValuesItHadWithOneWarningAndNoCache) {
  WriteFile("remote_config_default.json", R"({"k": 6})");
  Serve(GetParam().status, GetParam().body);
  RemoteConfigClient client(FetchOptions());
  ASSERT_TRUE(PollUntil([&] { return Warnings() > 0; }));
  EXPECT_EQ(client.GetInt("k", 0), 6);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_FALSE(ReadFile("remote_config_cache.json").has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Responses, RemoteConfigBadResponseTest,
    ::testing::Values(BadResponse{"malformed", 200, R"({"k": 9)"}, BadResponse{"array", 200, "[9]"},
                      BadResponse{"oversized", 200, R"({"k": 9, "pad": ")" + std::string(1100, 'x') + "\"}"},
                      BadResponse{"server error", 500, R"({"k": 9})"},
                      BadResponse{"not found", 404, R"({"k": 9})"},
                      // Nothing was cached, so no validators went out: the answer makes no sense.
                      BadResponse{"not modified without a cache", 304, ""}),
    [](const auto& testInfo) {
      // GoogleTest does not accept spaces in a test's name, so "not found" becomes "not_found".
      std::string name = testInfo.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// Four fetches in a row: the first sends no validators and gets v1; the second sends v1 and gets
// 304; after the change the third still sends v1 and gets v2; the fourth sends v2 and gets 304.
// The validators sent are thus those stored with the cached document.
TEST_F(RemoteConfigFetchTest, TheCachedDocumentsValidatorsMakeTheFetchConditional) {
  struct Seen {
    std::string ifNoneMatch;
    std::string ifModifiedSince;
  };
  // Guards seen, which the handler fills on a server thread and the test reads at the end.
  std::mutex mutex;
  std::vector<Seen> seen;
  // The document changes once: "v1" holds k = 1, "v2" holds k = 2.
  std::atomic<int> version{1};
  server.Server().Get("/config", [&](const httplib::Request& req, httplib::Response& res) {
    std::string etag = "\"v" + std::to_string(version.load()) + "\"";
    {
      std::lock_guard lock(mutex);
      seen.push_back({req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since")});
    }
    res.set_header("ETag", etag);
    // The hour follows the version, 11:00 for v1 and 12:00 for v2, so the date sent back also
    // tells which document it belongs to.
    res.set_header("Last-Modified", "Wed, 23 Dec 2026 1" + std::to_string(version.load()) + ":00:00 GMT");
    // The ETag alone decides about the 304; If-Modified-Since is just recorded for the checks
    // below.
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    res.set_content("{\"k\": " + std::to_string(version.load()) + "}", "application/json");
  });
  server.Start();
  // One start of the game: the fetch's outcome is logged ("fetched", "not modified") when handled.
  auto fetchOnce = [&] {
    // Counted before the client exists: a quick fetch could otherwise log its outcome before the
    // count, and the poll would then wait for another line that does not come.
    int handled = log.Count(LogLevel::Debug, "Remote config: ");
    RemoteConfigClient client(FetchOptions());
    EXPECT_TRUE(PollUntil([&] { return log.Count(LogLevel::Debug, "Remote config: ") == handled + 1; }));
    return client.GetInt("k", 0);
  };

  EXPECT_EQ(fetchOnce(), 1);
  std::optional<std::string> firstCache = ReadFile("remote_config_cache.json");
  ASSERT_TRUE(firstCache.has_value());

  EXPECT_EQ(fetchOnce(), 1);  // not modified: the cache stays, word for word
  EXPECT_EQ(ReadFile("remote_config_cache.json"), firstCache);

  version = 2;
  EXPECT_EQ(fetchOnce(), 2);  // modified: the new document with its own validators
  EXPECT_EQ(fetchOnce(), 2);
  RemoteConfigClient offline(Options());
  EXPECT_EQ(offline.GetInt("k", 0), 2);

  std::lock_guard lock(mutex);
  // An ASSERT, since the lines below index up to seen[3] and must not run on a shorter list.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].ifNoneMatch, "");
  EXPECT_EQ(seen[0].ifModifiedSince, "");
  EXPECT_EQ(seen[1].ifNoneMatch, "\"v1\"");
  EXPECT_EQ(seen[1].ifModifiedSince, "Wed, 23 Dec 2026 11:00:00 GMT");
  EXPECT_EQ(seen[2].ifNoneMatch, "\"v1\"");
  EXPECT_EQ(seen[3].ifNoneMatch, "\"v2\"");
  EXPECT_EQ(seen[3].ifModifiedSince, "Wed, 23 Dec 2026 12:00:00 GMT");
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(RemoteConfigFetchTest, ACacheFromAnOlderBuildIsUsedAndFetchedUnconditionally) {
  WriteFile("remote_config_cache.json", R"({"k": 7})");  // the bare document, no validators
  std::atomic<bool> conditional{false};
  server.Server().Get("/config", [&](const httplib::Request& req, httplib::Response& res) {
    conditional = req.has_header("If-None-Match") || req.has_header("If-Modified-Since");
    res.set_header("ETag", "\"new\"");
    res.set_content(R"({"k": 8})", "application/json");
  });
  server.Start();
  RemoteConfigClient client(FetchOptions());
  // The fetch may finish before this line, so both values are right. The second read happens only
  // if the first was not 7, that is, once the new document already applies.
  EXPECT_TRUE(client.GetInt("k", 0) == 7 || client.GetInt("k", 0) == 8);
  ASSERT_TRUE(PollUntil([&] { return client.GetInt("k", 0) == 8; }));
  // The flag also starts as false, but the 8 read above came from the handler, so by now it has
  // been set from a real request.
  EXPECT_FALSE(conditional.load());
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(RemoteConfigFetchTest, AServerWithAnUntrustedCertificateIsRefused) {
  testing_support::TempDir otherDir;
  kits_tests::TestCertificates otherCa(otherDir.Path(), "other");
  WriteFile("remote_config_default.json", R"({"k": 6})");
  Serve(200, R"({"k": 9})");

  // Two ways not to know the server's authority: a file naming an unrelated one, and an empty
  // path, which the trace labels as the system's CAs.
  for (const std::string& caFile : {otherCa.CaFile(), std::string()}) {
    SCOPED_TRACE(caFile.empty() ? "system CAs" : "another CA");
    log.Clear();
    RemoteConfigOptions options = FetchOptions();
    options.caFile = caFile;
    RemoteConfigClient client(options);
    ASSERT_TRUE(PollUntil([&] { return Warnings() > 0; }));
    EXPECT_EQ(client.GetInt("k", 0), 6);
    EXPECT_EQ(Warnings(), 1);
  }
  // The handler must not have run even once: the connection has to fail during the TLS handshake,
  // before a request is sent.
  EXPECT_EQ(requests.load(), 0);
  EXPECT_FALSE(ReadFile("remote_config_cache.json").has_value());
}

TEST_F(RemoteConfigFetchTest, DestroyingTheClientAbortsAFetchTheServerSitsOn) {
  // Shared with the server's handler, which may still be leaving Wait() when the test ends.
  auto gate = std::make_shared<testing_support::Gate>();
  server.Server().Get("/config", [gate](const httplib::Request&, httplib::Response& res) {
    gate->Wait();
    res.set_content(R"({"k": 9})", "application/json");
  });
  server.Start();
  RemoteConfigOptions options = FetchOptions();
  // Far longer than the 30 seconds allowed below, so a fetch that ends within them was not ended
  // by its own timeout.
  options.fetchTimeout = std::chrono::minutes(10);
  auto client = std::make_unique<RemoteConfigClient>(options);
  // The handler has been reached, so the fetch is truly in flight when the client is destroyed;
  // without this wait the test might destroy a client that had not yet connected.
  ASSERT_TRUE(gate->WaitForArrival());
  EXPECT_EQ(client->GetInt("k", 6), 6);  // reads do not wait for the fetch

  // Destroyed on another thread so that the wait can be bounded: a destructor that hangs then
  // fails the test instead of blocking it.
  auto destroyed = std::async(std::launch::async, [&client] { client.reset(); });
  // The server still holds the answer, so the fetch can only have ended by aborting.
  bool done = destroyed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Opened before the check and whatever its outcome, so that the handler can leave, and a
  // destructor still waiting for the answer can finish and let the wait below return.
  gate->Open();
  EXPECT_TRUE(done);
  destroyed.wait();
  EXPECT_FALSE(ReadFile("remote_config_cache.json").has_value());
  // An abort on shutdown is not a fault, so it must leave neither a warning nor a cache file.
  EXPECT_EQ(Warnings(), 0);
}

}  // namespace
