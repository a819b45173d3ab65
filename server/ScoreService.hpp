#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/RedisClient.hpp"

namespace httplib {
class Server;
}

namespace scores {

struct ServiceOptions {
  RedisEndpoint redis;
  int redisTimeoutMs = 1000;
  // A replay file's size cap, and the most taps and clock steps played to check one.
  std::size_t maxReplayBytes = 64 * 1024;
  std::uint64_t maxReplaySteps = 2'000'000;
  // Submissions an hour, per player id and per address.
  int submissionsPerId = 30;
  int submissionsPerAddress = 120;
  // The proxy in front, whose X-Forwarded-For names the real address ("" trusts none).
  std::string trustedProxy;
  // The replays' game version accepted.
  std::string gameVersion;
  bool accessLog = false;
  // Web pages' origins ("https://game.example.com") whose scripts may call the API (CORS); none by
  // default, so a browser lets no page read the answers.
  std::vector<std::string> allowedOrigins;
};

// An origin as browsers send it: http or https, a host, an optional port, nothing after.
bool IsOrigin(const std::string& text);

// The daily boards' HTTP API. Stateless: everything lives in Redis, so any number of copies can
// serve behind a load balancer. Each worker thread keeps its own Redis connections.
class ScoreService {
 public:
  explicit ScoreService(ServiceOptions options) : _options(std::move(options)) {}
  void Install(httplib::Server& server);

  // Days since 1970-01-01 of now, UTC (replaced in tests of the service's own code).
  std::function<int()> today;

 private:
  const ServiceOptions _options;
};

}  // namespace scores
