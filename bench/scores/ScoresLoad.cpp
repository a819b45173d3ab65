// The scores service as a whole process on loopback, on two cores (taskset), under a bounded
// load: verified submissions a second and reads a second with their p99 latency; then a Redis
// restart and a cluster master's failover in the middle of a run. Prints numbers, never fails.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "server/RedisClient.hpp"
#include "src/modules/internal/DailyCalendar.hpp"
#include "tests/server/DailyRuns.hpp"
#include "tests/server/RedisServers.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using scores_tests::RedisProcess;

constexpr int Generators = 16;

// Whole days since the epoch, in UTC: 172800 s / 86400 gives day 2. The service's board and the
// replays made here both use this date, taken once at the start of main.
std::string Today() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return Modules::Internal::DailyCalendar::FormatDate(
      static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count() / 86400));
}

// 32 hex digits: the process id padded to 16, then n padded to 16, so Id(255) ends in 00ff. The
// same n gives the same id within one process, which lets the read run ask for players the first
// run submitted.
std::string Id(int n) {
  char b[40];
  std::snprintf(b, sizeof b, "%016x%016x", static_cast<unsigned>(::getpid()), n);
  return b;
}

struct Service {
  std::unique_ptr<sdl_tests::Conversation> process;
  int port = 0;
  // Starts the service on a port of the system's choosing (port 0) and learns it from the address
  // in the line it prints. False when that line holds no such address.
  bool Start(const std::string& redis, const std::string& dir) {
    // The service on two cores; the generator and Redis on the others.
    process = std::make_unique<sdl_tests::Conversation>(
        std::vector<std::string>{"/usr/bin/taskset", "-c", "0,1", ZOBRIN_SCORES_BIN, "--redis", redis, "--listen",
                                 "127.0.0.1:0", "--threads", "16", "--per-id", "1000000", "--per-address", "1000000",
                                 "--trusted-proxy", "127.0.0.1", "--redis-timeout-ms", "500"},
        dir);
    const std::string line = process->Receive(20);
    const std::size_t at = line.find("http://127.0.0.1:");
    port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 17);
    return port > 0;
  }
};

// Results of one run, shared by its threads. `ms` is guarded by the mutex; the counters are
// atomic. The error times are microseconds from the start of the run, and -1 means no error so
// far.
struct Figures {
  std::mutex mutex;
  std::vector<double> ms;
  std::atomic<int> ok{0}, unavailable{0}, other{0};
  std::atomic<long long> firstErrorUs{-1}, lastErrorUs{-1};
};

// Takes a copy because it sorts. The index is p times the size, held to the last element: of 10
// values, p = 0.5 picks index 5, the sixth smallest. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// `count` requests in all (or until `seconds` pass), spread over the generator threads; `make`
// gives the n-th request's path and body (empty body: a GET).
template <typename Make>
double Run(int port, int count, double seconds, Make make, Figures& f) {
  // The shared counter gives each number to exactly one thread, so no submission is sent twice. A
  // number drawn after the stop time is dropped unsent.
  std::atomic<int> next{0};
  const Clock::time_point start = Clock::now();
  const Clock::time_point stop = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int t = 0; t < Generators; ++t)
    threads.emplace_back([&] {
      // One client per thread, so each keeps its own connection open and no thread waits for
      // another's request.
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      // A request begun just before the stop time may still take up to this long to fail. Run
      // joins the threads before it reads the clock, so the returned seconds include that tail.
      client.set_read_timeout(5, 0);
      // Latencies are gathered per thread and merged once at the end, which keeps the lock out of
      // the measured loop.
      std::vector<double> mine;
      for (int n; (n = next++) < count && Clock::now() < stop;) {
        const auto [path, body] = make(n);
        const Clock::time_point t0 = Clock::now();
        // Submissions name one of 250 client addresses in turn: n = 253 sends 10.0.3.1. Reads
        // carry no such header.
        httplib::Result r = body.empty() ? client.Get(path.c_str())
                                         : client.Post(path.c_str(), {{"X-Forwarded-For", "10.0." + std::to_string(n % 250) + ".1"}},
                                                       body, "application/json");
        // Failed requests are timed too, so the percentiles cover refusals and timeouts as well as
        // answers.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        mine.push_back(ms);
        // No reply at all (no connection, or a timeout) becomes status 0 and is counted under
        // `other`.
        const int status = r ? r->status : 0;
        if (status == 200) {
          ++f.ok;
        } else {
          status == 503 ? ++f.unavailable : ++f.other;
          const long long us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
          long long expected = -1;
          // The exchange succeeds only while the value is still -1, so the first error to get here
          // stays; the last error is overwritten each time. Both cover every status but 200, not
          // 503 alone.
          f.firstErrorUs.compare_exchange_strong(expected, us);
          f.lastErrorUs = us;
        }
      }
      std::lock_guard lock(f.mutex);
      f.ms.insert(f.ms.end(), mine.begin(), mine.end());
    });
  for (std::thread& t : threads) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The rate counts requests answered 200 only, over the whole time of the run.
void Report(const char* what, double seconds, Figures& f) {
  std::printf("%-34s %7d ok in %5.2f s = %7.0f/s  p50 %6.2f ms  p99 %6.2f ms  503: %d  other: %d\n", what, f.ok.load(),
              seconds, f.ok / seconds, Percentile(f.ms, 0.5), Percentile(f.ms, 0.99), f.unavailable.load(),
              f.other.load());
}

// Number of members on the day's board, asked of Redis directly and not through the service. In a
// cluster the braces in the key make the date alone decide its slot.
long long BoardTotal(const std::string& redis, const std::string& date) {
  scores::RedisEndpoint e;
  scores::RedisEndpoint::Parse(redis, e);
  scores::RedisClient c(e, 2000);
  const std::string key = "zr:{" + date + "}:best";
  return c.Command({"ZCARD", key}, key).integer;
}

}  // namespace

int main() {
  // Line buffering makes each result appear as soon as it is printed, even when the output goes to
  // a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string date = Today();
  // Bot games of 60 to 180 points, each ending when its clock runs out.
  std::vector<std::string> replays;
  // The replays are played and encoded before any run starts, so the generators spend no time on
  // them under load.
  for (int i = 0; i < 16; ++i)
    replays.push_back(scores_tests::Base64(
        scores_tests::DailyRun(date, 60 + 8 * i, Game::Replay::EndCause::TimeOut).Encode()));
  // Replays repeat every 16 requests, but the ids do not. `base` keeps the runs on one store apart
  // (0 and 100000 here, 200000 and 300000 on the cluster), so every accepted submission adds a new
  // member to the board and the loss count below holds.
  const auto submission = [&](int n, int base) {
    json body = {{"replay", replays[static_cast<std::size_t>(n) % replays.size()]}, {"id", Id(base + n)},
                 {"secret", std::string(64, 'c')}};
    return std::pair{"/v1/daily/" + date + "/runs", body.dump()};
  };

  testing_support::TempDir dir;
  const std::string socket = dir.File("redis.sock");
  const std::string single = "unix:" + socket;
  // Port 0 leaves the Unix socket as the only way in. The append-only file, synced about once a
  // second, is the sole persistence, since the empty --save turns snapshots off.
  RedisProcess redis(dir.Path(), {"--port", "0", "--unixsocket", socket, "--appendonly", "yes", "--appendfsync",
                                  "everysec", "--save", ""});
  Service service;
  if (redis.Start(single) != RedisProcess::Outcome::Answering || !service.Start(single, dir.Path())) {
    std::printf("bench_scores_load: redis-server or the service did not start\n");
    return 0;
  }
  std::printf("zobrin-scores on 2 cores (taskset -c 0,1), %d generator threads, single redis-server:\n", Generators);
  {
    Figures f;
    const double s = Run(service.port, 8000, 8, [&](int n) { return submission(n, 0); }, f);
    Report("verified submissions", s, f);
  }
  {
    Figures f;
    // Odd numbers read the top 10, even ones a player: n = 3002 asks for Id(2). These ids come
    // from the run above, which used base 0.
    const double s = Run(service.port, 60000, 8, [&](int n) {
      return std::pair{n % 2 ? "/v1/daily/" + date + "/top?limit=10" : "/v1/daily/" + date + "/players/" + Id(n % 3000),
                       std::string()};
    }, f);
    Report("reads (top 10, a player)", s, f);
  }
  {
    // Redis stopped and started again (from its append-only file) 1 s into a run of submissions.
    Figures f;
    // Read while no load is running, so the growth measured afterwards belongs to this run alone.
    const long long before = BoardTotal(single, date);
    std::thread restart([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      redis.Stop();
      redis.Start(single);
    });
    const double s = Run(service.port, 1000000, 4, [&](int n) { return submission(n, 100000); }, f);
    // The join makes sure Redis has been started again before the board is counted.
    restart.join();
    Report("submissions, redis restarted", s, f);
    // With 8000 before and 5000 accepted, 12990 after means 10 lost, and 13002 means none lost and
    // 2 written but refused. If nothing failed, both times print as -0.00.
    const long long after = BoardTotal(single, date);
    // A run refused while Redis went down may still have been written before it did: more on
    // the board than answered is no loss, fewer is.
    std::printf("  503s from %.2f s to %.2f s; board %lld before, %lld after, %d accepted: %lld lost, %lld written "
                "but refused\n",
                static_cast<double>(f.firstErrorUs) / 1e6, static_cast<double>(f.lastErrorUs) / 1e6, before, after,
                f.ok.load(), std::max(0LL, before + f.ok - after), std::max(0LL, after - before - f.ok));
  }
  // The service goes before its Redis, and both are gone before the cluster starts, so they take
  // no processor time from the second half.
  service.process.reset();
  redis.Stop();

  // A cluster of three masters with a replica each; the master of today's slot is killed.
  std::vector<std::unique_ptr<RedisProcess>> nodes;
  std::vector<std::string> create = {"/usr/bin/redis-cli", "--cluster", "create"};
  std::vector<int> ports;
  // nodes[i] and ports[i] describe the same process; the search for the victim below depends on
  // that.
  for (int i = 0; i < 6; ++i) {
    int port = 0;
    nodes.push_back(
        scores_tests::StartClusterNode(dir.File("node" + std::to_string(i)), port, {"--cluster-node-timeout", "1000"}));
    if (!nodes.back()) {
      std::printf("bench_scores_load: cluster node %d did not start\n", i);
      return 0;
    }
    create.push_back("127.0.0.1:" + std::to_string(port));
    ports.push_back(port);
  }
  // One replica per master splits the six nodes into three masters and three replicas.
  // --cluster-yes answers the tool's question, which would otherwise wait for input.
  create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
  std::string output;
  if (scores_tests::RunCommand(create, output, 60) != 0) {
    std::printf("bench_scores_load: no cluster: %s\n", output.c_str());
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::string seed = "127.0.0.1:" + std::to_string(ports[0]);
  Service clustered;
  if (!clustered.Start(seed, dir.Path())) {
    std::printf("bench_scores_load: the service on the cluster did not start\n");
    return 0;
  }
  {
    Figures f;
    const double s = Run(clustered.port, 6000, 8, [&](int n) { return submission(n, 200000); }, f);
    Report("verified submissions, cluster", s, f);
  }
  // Which master holds today's board (a safe map of it first: the service above made the key).
  scores::RedisEndpoint e;
  scores::RedisEndpoint::Parse(seed, e);
  scores::RedisClient probe(e, 1000);
  const std::string key = "zr:{" + date + "}:best";
  const long long slot = probe.Command({"CLUSTER", "KEYSLOT", key}, "").integer;
  int victim = -1;
  // Each CLUSTER SLOTS entry is first slot, last slot (both inclusive), then the nodes with the
  // master first; a node's second element is its port. If nothing matches, victim stays -1 and no
  // node is stopped.
  for (const scores::RedisReply& range : probe.Command({"CLUSTER", "SLOTS"}, "").elements)
    if (range.elements[0].integer <= slot && slot <= range.elements[1].integer)
      for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i] == range.elements[2].elements[1].integer) victim = static_cast<int>(i);
  {
    Figures f;
    const long long before = BoardTotal(seed, date);
    std::thread kill([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (victim >= 0) nodes[static_cast<std::size_t>(victim)]->Stop();
    });
    // The master stops 1 s in and the node timeout is another second, so 8 s leaves room for the
    // election and for submissions after it.
    const double s = Run(clustered.port, 1000000, 8, [&](int n) { return submission(n, 300000); }, f);
    kill.join();
    Report("submissions, master failed over", s, f);
    // The seed is node 0 and may be the one stopped, so the final count asks a node that is still
    // up: node 1 if the victim was 0, otherwise node 0.
    const std::string survivor = "127.0.0.1:" + std::to_string(ports[victim == 0 ? 1 : 0]);
    const long long after = BoardTotal(survivor, date);
    // Redis replicates asynchronously: a write the old master confirmed but had not yet passed on
    // is gone after the failover, so a loss above zero is possible here.
    std::printf("  503s from %.2f s to %.2f s; board %lld before, %lld after, %d accepted: %lld lost, %lld written "
                "but refused\n",
                static_cast<double>(f.firstErrorUs) / 1e6, static_cast<double>(f.lastErrorUs) / 1e6, before, after,
                f.ok.load(), std::max(0LL, before + f.ok - after), std::max(0LL, after - before - f.ok));
  }
  return 0;
}
