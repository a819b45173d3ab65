// zobrin-scores: the daily boards' service (see server/README.md).
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/ScoreService.hpp"

namespace {

// Plain HTTP behind a TLS proxy; SSLServer (--tls-cert/--tls-key) where the game connects itself,
// as the game's client speaks only HTTPS.
httplib::Server* running = nullptr;

// Makes listen_after_bind return, so main ends in the ordinary way with 0.
void Stop(int) {
  if (running) running->stop();
}

// Returns the exit status for main to pass on: 2 for a bad command line, while a failure to start
// gives 1.
int Usage(const char* why) {
  std::fprintf(stderr,
               "zobrin-scores: %s\n"
               "usage: zobrin-scores --redis HOST:PORT|unix:PATH [--listen HOST:PORT] [--threads N]\n"
               "  [--per-id N] [--per-address N] [--trusted-proxy ADDR] [--max-replay-bytes N]\n"
               "  [--max-replay-steps N] [--redis-timeout-ms N] [--access-log] [--tls-cert FILE --tls-key FILE]\n"
               "  [--allow-origin ORIGIN]...\n",
               why);
  return 2;
}

// Takes the whole text or nothing: "12x" and "" fail. A number too big for long long is clamped by
// strtoll and then fails the range, as the upper bounds used here are far lower. out is written
// even on failure, so it counts only after true.
bool Number(const char* text, long long low, long long high, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == 0 && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
  scores::ServiceOptions options;
  options.gameVersion = ZOBRIN_VERSION;
  std::string listen = "127.0.0.1:8090";
  long long threads = 8;
  bool haveRedis = false;
  std::string tlsCert;
  std::string tlsKey;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--access-log") {
      options.accessLog = true;
      continue;
    }
    // Flags other than --access-log take a value, so it is fetched before the flag is looked up;
    // an unknown flag at the very end is therefore reported as missing its value.
    if (i + 1 >= argc) return Usage(("missing the value of " + flag).c_str());
    const char* value = argv[++i];
    long long n = 0;
    if (flag == "--redis") {
      if (!scores::RedisEndpoint::Parse(value, options.redis)) return Usage("--redis takes HOST:PORT or unix:PATH");
      haveRedis = true;
    } else if (flag == "--listen") {
      listen = value;
    } else if (flag == "--tls-cert") {
      tlsCert = value;
    } else if (flag == "--tls-key") {
      tlsKey = value;
    } else if (flag == "--allow-origin") {
      // Exact origins only: a wildcard would let any page read the answers to the player's posts.
      if (!scores::IsOrigin(value))
        return Usage("--allow-origin takes an origin such as https://game.example.com (lower case, no path, no *)");
      // The flag may be repeated, and each use adds one origin.
      options.allowedOrigins.push_back(value);
    } else if (flag == "--trusted-proxy") {
      // Compared as text with the peer's address, so it must be written just as httplib reports
      // that address.
      options.trustedProxy = value;
    } else if (flag == "--threads" && Number(value, 1, 256, threads)) {
    } else if (flag == "--redis-timeout-ms" && Number(value, 10, 60000, n)) {
      options.redisTimeoutMs = static_cast<int>(n);
    } else if (flag == "--per-id" && Number(value, 1, 1000000, n)) {
      options.submissionsPerId = static_cast<int>(n);
    } else if (flag == "--per-address" && Number(value, 1, 1000000, n)) {
      options.submissionsPerAddress = static_cast<int>(n);
    } else if (flag == "--max-replay-bytes" && Number(value, 64, 1 << 24, n)) {
      options.maxReplayBytes = static_cast<std::size_t>(n);
    } else if (flag == "--max-replay-steps" && Number(value, 1, 1LL << 32, n)) {
      options.maxReplaySteps = static_cast<std::uint64_t>(n);
    } else {
      // A known flag whose number is out of range lands here too, as its && fails: "--per-id 0" is
      // reported with its value.
      return Usage(("bad flag or value: " + flag + " " + value).c_str());
    }
  }
  if (!haveRedis) return Usage("--redis is needed");
  // True when just one of the two is given.
  if (tlsCert.empty() != tlsKey.empty()) return Usage("--tls-cert and --tls-key go together");
  // Port 0: any free one (printed below).
  const std::size_t colon = listen.rfind(':');
  long long port = -1;
  if (colon == std::string::npos || colon == 0 || !Number(listen.c_str() + colon + 1, 0, 65535, port))
    return Usage("--listen takes HOST:PORT");
  const std::string host = listen.substr(0, colon);

  std::unique_ptr<httplib::Server> owned;
  if (tlsCert.empty()) {
    owned = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(tlsCert.c_str(), tlsKey.c_str());
    // The constructor does not report a bad certificate or key by itself, so it is checked before
    // binding.
    if (!tls->is_valid()) {
      std::fprintf(stderr, "zobrin-scores: cannot use the TLS certificate or key (%s, %s)\n", tlsCert.c_str(),
                   tlsKey.c_str());
      return 1;
    }
    owned = std::move(tls);
  }
  httplib::Server& server = *owned;
  // The server owns the pool returned. Each worker that reaches Redis makes its own client, so
  // threads also bounds the Redis clients.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // A request carries at most a replay of the size cap, as base64, and a few short fields.
  // Small answers on kept-alive connections: without this each waits for the peer's delayed ACK.
  server.set_tcp_nodelay(true);
  // Base64 makes four characters of three bytes: the default 65536 gives 87381, and with 4096 for
  // the other fields the limit is 91477.
  server.set_payload_max_length(options.maxReplayBytes * 4 / 3 + 4096);
  // Must outlive listen_after_bind, as the installed handlers refer to it.
  scores::ScoreService service(options);
  service.Install(server);

  if (port == 0) {
    // Gives the port chosen, or a negative number on failure, which the check below catches.
    port = server.bind_to_any_port(host);
  } else if (!server.bind_to_port(host, static_cast<int>(port))) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "zobrin-scores: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  // Set before the signal handlers are installed, so Stop finds the server from the first signal
  // on.
  running = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::printf("zobrin-scores: listening on %s://%s:%lld/ (redis %s)\n", tlsCert.empty() ? "http" : "https",
              host.c_str(), port,
              options.redis.Name().c_str());
  // Output to a pipe or file is buffered, and the next call blocks, so without this the line with
  // the port would not show.
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
