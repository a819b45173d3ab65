/*
 * Serves the daily boards over HTTP: a POST takes a replay, and two GETs read a day's top and one
 * player's standing. Install puts the routes on the server; each of the three checks the date
 * first, then its other input, and reaches Redis through a Board built on the calling thread's
 * client. The POST takes no score from the caller: it plays the replay and records the score that
 * comes out. A Redis failure in these routes is turned into a 503 by one wrapper, while CORS
 * headers and the access log are added in one place after routing.
 */
#include "server/ScoreService.hpp"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "server/Base64.hpp"
#include "server/Board.hpp"
#include "kits/scores/PlayerName.hpp"
#include "src/game/Replay.hpp"
#include "src/game/ReplayCheck.hpp"
#include "src/modules/internal/DailyCalendar.hpp"

namespace scores {

namespace {

using nlohmann::json;
using Modules::Internal::DailyCalendar;

constexpr int RateWindowSeconds = 3600;
constexpr int MaxTop = 100;

// What a request was refused for: the status and the reason given back.
struct Refusal {
  int status;
  std::string reason;
};

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, const Refusal& r) { Answer(res, r.status, json{{"error", r.reason}}); }

// Upper case is refused too, so an id has a single spelling and cannot name two players.
bool IsHex(const std::string& s, std::size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Gives 64 digits for the 32 bytes of SHA-256, the high half of each byte first.
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// Unix time has 86400 seconds in each day, so the division drops the time of day: second 86399 is
// day 0 and second 86400 is day 1.
int SystemToday() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count() / 86400);
}

// Each worker thread's own connections.
RedisClient& ThreadRedis(const ServiceOptions& options) {
  // The options are read only on a thread's first call; the client then lives as long as the
  // thread, so its connections are reused from request to request.
  thread_local std::unique_ptr<RedisClient> client;
  if (!client) client = std::make_unique<RedisClient>(options.redis, options.redisTimeoutMs);
  return *client;
}

}  // namespace

bool IsOrigin(const std::string& text) {
  std::size_t at = 0;
  if (text.rfind("https://", 0) == 0) {
    at = 8;
  } else if (text.rfind("http://", 0) == 0) {
    at = 7;
  } else {
    return false;
  }
  const std::size_t colon = text.find(':', at);
  const std::size_t hostEnd = colon == std::string::npos ? text.size() : colon;
  if (hostEnd == at) return false;
  for (std::size_t i = at; i < hostEnd; ++i) {
    const char c = text[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string port = text.substr(colon + 1);
  // At most five digits get through, so stoi below cannot overflow; 99999 is then refused by the
  // range.
  if (port.empty() || port.size() > 5 || port[0] == '0') return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  return std::stoi(port) <= 65535;
}

// The handlers keep references to _options and, through dayOf, to this object, so the service must
// stay alive and in place while the server runs. A replacement for today has to be set before
// requests come in.
void ScoreService::Install(httplib::Server& server) {
  if (!today) today = SystemToday;
  const ServiceOptions& o = _options;

  // The day of a path's date, when it is yesterday, today or tomorrow (UTC): every time zone
  // plays its own day.
  auto dayOf = [this](const std::string& date, int& day) -> std::optional<Refusal> {
    const std::optional<int> parsed = DailyCalendar::ParseDate(date);
    if (!parsed) return Refusal{404, "not a date: " + date};
    const int now = today();
    // With today as day 20000, the days 19999 to 20001 pass.
    if (*parsed < now - 1 || *parsed > now + 1) return Refusal{422, "the date is not yesterday, today or tomorrow (UTC)"};
    day = *parsed;
    return std::nullopt;
  };
  // Redis failures become 503, with the cause in the log only.
  auto guarded = [](auto handler) {
    // The handler is copied into the closure, as the local it came from is gone once Install
    // returns. Other exceptions pass through to httplib.
    return [handler](const httplib::Request& req, httplib::Response& res) {
      try {
        handler(req, res);
      } catch (const RedisUnavailable& e) {
        std::fprintf(stderr, "zobrin-scores: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        res.set_header("Retry-After", "1");
        Refuse(res, {503, "the boards are unavailable for a moment"});
      }
    };
  };
  auto address = [&o](const httplib::Request& req) {
    if (!o.trustedProxy.empty() && req.remote_addr == o.trustedProxy && req.has_header("X-Forwarded-For")) {
      // The proxy appends the address it saw last.
      const std::string chain = req.get_header_value("X-Forwarded-For");
      const std::size_t comma = chain.rfind(',');
      std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
      while (!last.empty() && last.front() == ' ') last.erase(last.begin());
      if (!last.empty()) return last;
    }
    return req.remote_addr;
  };

  server.Post(R"(/v1/daily/([^/]+)/runs)", guarded([&o, dayOf, address](const httplib::Request& req,
                                                                        httplib::Response& res) {
    const std::string date = req.matches[1];
    int day = 0;
    if (std::optional<Refusal> r = dayOf(date, day)) return Refuse(res, *r);
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
    // in the 400 below.
    const json body = json::parse(req.body, nullptr, false);
    // Each contains() must come before its [], since reading a missing key of a const json object
    // is undefined behaviour.
    if (!body.is_object() || !body.contains("replay") || !body["replay"].is_string() || !body.contains("id") ||
        !body["id"].is_string() || !body.contains("secret") || !body["secret"].is_string() ||
        (body.contains("name") && !body["name"].is_string()))
      return Refuse(res, {400, "expected {replay, id, secret, name?}"});
    const std::string id = body["id"];
    const std::string secret = body["secret"];
    // The id becomes part of a Redis key below; hex digits alone cannot close the key's hash tag
    // early.
    if (!IsHex(id, 32)) return Refuse(res, {400, "the id is not 32 lower-case hex digits"});
    if (!IsHex(secret, 64)) return Refuse(res, {400, "the secret is not 64 lower-case hex digits"});
    std::string name;
    // A missing name and an empty one are treated alike: name stays empty and is handed to Record
    // so.
    if (body.contains("name") && !body["name"].get<std::string>().empty()) {
      const std::optional<std::string> clean = kits::scores::PlayerName::Clean(body["name"]);
      if (!clean) return Refuse(res, {400, "a name has 3 to 16 letters, digits, spaces, '-' or '_'"});
      name = *clean;
    }

    Board board(ThreadRedis(o));
    // Before any work on the replay: a flood costs only the counting.
    for (const auto& [key, limit] : {std::pair{"zr:{rl:id:" + id + "}", o.submissionsPerId},
                                     std::pair{"zr:{rl:ip:" + address(req) + "}", o.submissionsPerAddress}}) {
      // A result other than 0 is sent as the seconds to wait. The id is counted first, so a
      // submission refused for its id does not count against the address.
      if (const long long wait = board.Count(key, limit, RateWindowSeconds)) {
        res.set_header("Retry-After", std::to_string(wait));
        return Refuse(res, {429, "too many submissions; try again later"});
      }
    }

    std::string bytes;
    if (!Base64Decode(body["replay"].get<std::string>(), bytes)) return Refuse(res, {400, "the replay is not base64"});
    // The cap is on the decoded bytes; the server's payload limit has already bounded the base64
    // text.
    if (bytes.size() > o.maxReplayBytes) return Refuse(res, {422, "the replay is over the size cap"});
    Game::Replay replay;
    std::string error;
    if (!Game::Replay::Parse(bytes, replay, error)) return Refuse(res, {422, error});
    if (replay.version != o.gameVersion) return Refuse(res, {422, "the replay is of another game version"});
    // The date inside the replay must equal the path's text, so a replay of one day cannot be
    // entered under another.
    if (replay.mode != Game::Replay::Mode::Daily || replay.date != date)
      return Refuse(res, {422, "the replay is not of this date's daily game"});
    if (replay.seed != DailyCalendar::SeedOfDay(day)) return Refuse(res, {422, "the replay's stem is not this date's"});
    // Playing is the costly step, so it comes after the plain comparisons, and maxReplaySteps
    // bounds it.
    const Game::ReplayCheck::Outcome played = Game::ReplayCheck::Play(replay, o.maxReplaySteps);
    if (!played.Matches()) return Refuse(res, {422, Game::ReplayCheck::Reason(played.verdict)});

    // Reached only with a replay that matched, so a refused one changes neither the secret nor the
    // board. The board is given the hash, not the secret itself.
    if (!board.ClaimOrCheckSecret(id, Sha256Hex(secret))) return Refuse(res, {403, "the secret is not this player's"});
    const Board::Standing s = board.Record(date, day, id, name, played.score);
    // "score" is this run's, "best" the one from the player's standing, so the two can differ.
    Answer(res, 200, json{{"score", played.score}, {"best", s.best}, {"rank", s.rank}, {"total", s.total}});
  }));

  server.Get(R"(/v1/daily/([^/]+)/top)", guarded([&o, dayOf](const httplib::Request& req, httplib::Response& res) {
    const std::string date = req.matches[1];
    int day = 0;
    if (std::optional<Refusal> r = dayOf(date, day)) return Refuse(res, *r);
    int limit = 10;
    if (req.has_param("limit")) {
      const std::string text = req.get_param_value("limit");
      char* end = nullptr;
      const long value = std::strtol(text.c_str(), &end, 10);
      // "abc" and "5x" leave *end non-zero, and "0" or "-3" fails the last test.
      if (text.empty() || *end != 0 || value < 1) return Refuse(res, {400, "limit is a whole number from 1"});
      // The minimum is taken as long before the cast, so 250 and even a number too big for int
      // become 100.
      limit = static_cast<int>(std::min<long>(value, MaxTop));
    }
    Board board(ThreadRedis(o));
    json entries = json::array();
    for (const Board::Entry& e : board.Top(date, limit))
      entries.push_back(json{{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
    // The empty id names no player; only the day's total is used from this standing.
    Answer(res, 200, json{{"date", date}, {"total", board.Of(date, "").total}, {"entries", entries}});
  }));

  server.Get(R"(/v1/daily/([^/]+)/players/([^/]+))", guarded([&o, dayOf](const httplib::Request& req,
                                                                          httplib::Response& res) {
    const std::string date = req.matches[1];
    const std::string id = req.matches[2];
    int day = 0;
    if (std::optional<Refusal> r = dayOf(date, day)) return Refuse(res, *r);
    if (!IsHex(id, 32)) return Refuse(res, {400, "the id is not 32 lower-case hex digits"});
    Board board(ThreadRedis(o));
    const Board::Standing s = board.Of(date, id);
    if (!s.present) return Refuse(res, {404, "no run of this player on this date"});
    Answer(res, 200, json{{"best", s.best}, {"rank", s.rank}, {"total", s.total}});
  }));

  // The web build's page calls the API from its own origin. Only the origins named by the
  // deployment may read the answers: any other page in the player's browser is refused by it.
  auto allowed = [&o](const httplib::Request& req) {
    const std::string origin = req.get_header_value("Origin");
    return !origin.empty() &&
           std::find(o.allowedOrigins.begin(), o.allowedOrigins.end(), origin) != o.allowedOrigins.end();
  };
  server.Options(R"(/v1/.*)", [allowed](const httplib::Request& req, httplib::Response& res) {
    // Without an Origin this is no browser's preflight, so it just lists the methods.
    if (!req.has_header("Origin")) {
      res.set_header("Allow", "GET, POST, OPTIONS");
      res.status = 204;
      return;
    }
    if (!allowed(req)) return Refuse(res, {403, "this origin may not call the boards"});
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    // A JSON body's Content-Type makes the browser send a preflight, and the POST follows only if
    // that header is allowed here.
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    // A browser asks again at most every ten minutes, not before each submission.
    res.set_header("Access-Control-Max-Age", "600");
    res.status = 204;
  });
  // Runs after the route's handler, so refusals carry these headers too and a page can read why it
  // was refused.
  server.set_post_routing_handler([&o, allowed](const httplib::Request& req, httplib::Response& res) {
    // Set even for an origin that is not allowed, so a cache does not hand one origin's answer to
    // another.
    if (!o.allowedOrigins.empty()) res.set_header("Vary", "Origin");
    if (allowed(req)) {
      res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
      // Scripts cannot see Retry-After on a cross-origin answer unless it is named here.
      res.set_header("Access-Control-Expose-Headers", "Retry-After");
    }
    // Method, path and status only: a body holds the secret and the replay.
    if (o.accessLog) std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
  });
}

}  // namespace scores
