// How long quitting takes while a server sits on a kit's request: the time to destroy the
// analytics, remote-settings and user-report clients with their transfer in flight (the game
// does this on quit, one after the other). Both should take far less than a frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.hpp"
#include "kits/analytics/AnalyticsClient.hpp"
#include "kits/remote_config/RemoteConfigClient.hpp"
#include "kits/user_report/UserReportClient.hpp"
#include "tests/support/Gate.hpp"
#include "tests/kits/TestCertificates.hpp"
#include "tests/kits/TestHttpsServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A server whose every handler waits on the gate of the moment.
class HangingServer {
 public:
  HangingServer() {
    char pattern[] = "/tmp/zobrin-kits-bench-XXXXXX";
    if (mkdtemp(pattern)) _folder = pattern;
    _certificates = std::make_unique<kits_tests::TestCertificates>(_folder, "bench");
    _server = std::make_unique<kits_tests::TestHttpsServer>(*_certificates);
    // The handler copies the gate under the lock but waits with the lock free. Release needs that
    // mutex to open the gate, so waiting inside the lock would block it for good. The copied
    // pointer also keeps the gate alive after Release drops its own.
    auto hold = [this](const httplib::Request&, httplib::Response& res) {
      std::shared_ptr<testing_support::Gate> gate;
      {
        std::lock_guard lock(_mutex);
        gate = _gate;
      }
      if (gate) gate->Wait();
      res.status = 200;
    };
    _server->Server().Get("/config", hold);
    _server->Server().Post("/batch/", hold);
    _server->Server().Post("/ping", hold);
    _server->Start();
  }
  ~HangingServer() {
    // Handlers still waiting must be let go before the server is destroyed, and the certificate
    // folder goes last, once nothing serves from it.
    Release();
    _server.reset();
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
  }

  // The next requests are held until Release.
  std::shared_ptr<testing_support::Gate> Hold() {
    std::lock_guard lock(_mutex);
    // Each call makes a new gate, so an arrival counted for an earlier client cannot pass for this
    // one. Release opens the latest gate alone: call it before the next Hold, or handlers waiting
    // on the replaced gate stay blocked.
    _gate = std::make_shared<testing_support::Gate>();
    return _gate;
  }
  // Does nothing when no gate is set, so the destructor may call it after the last iteration
  // already has.
  void Release() {
    std::lock_guard lock(_mutex);
    if (_gate) _gate->Open();
    _gate.reset();
  }

  const std::string& Folder() const { return _folder; }
  std::string Url(const std::string& path) const { return _server->Url(path); }
  int Port() const { return _server->Port(); }
  const std::string& CaFile() const { return _certificates->CaFile(); }

 private:
  std::string _folder;
  std::unique_ptr<kits_tests::TestCertificates> _certificates;
  std::unique_ptr<kits_tests::TestHttpsServer> _server;
  std::mutex _mutex;
  std::shared_ptr<testing_support::Gate> _gate;
};

// `make` returns an owning pointer to a client whose request is under way or about to start; the
// loop then waits for that request at the server.
template <class Make>
void TimeShutdown(benchmark::State& state, HangingServer& server, Make make) {
  engine::Log::SetStderrEnabled(false);
  for (auto _ : state) {
    // The gate must be in place before the client exists, since a request that came earlier would
    // be answered at once.
    auto gate = server.Hold();
    auto client = make();
    // Without this wait the client could be destroyed before its transfer began, and the figure
    // would be that of an idle shutdown.
    if (!gate->WaitForArrival()) {
      state.SkipWithError("the request never reached the server");
      break;
    }
    auto start = Clock::now();
    // Only the destruction is timed. The gate opens after the clock is read, so no answer from the
    // server can shorten it.
    client.reset();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    server.Release();
  }
  engine::Log::SetStderrEnabled(true);
}

void BM_AnalyticsShutdownDuringAHangingUpload(benchmark::State& state) {
  HangingServer server;
  TimeShutdown(state, server, [&server] {
    kits::analytics::AnalyticsOptions options;
    options.dataFolder = server.Folder();
    options.host = server.Url("");
    options.apiKey = "phc_bench";
    options.caFile = server.CaFile();
    // Ten minutes is far beyond any acceptable shutdown, so a destructor that waited for the
    // timeout would show up as a hang and not as a slightly slow figure.
    options.requestTimeout = std::chrono::minutes(10);
    auto client = std::make_unique<kits::analytics::AnalyticsClient>(options);
    client->CustomEvent("score_reached", {{"score", 1}});
    return client;
  });
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(server.Folder()) / "analytics_outbox.jsonl", ec);
}
// UseManualTime makes the reported time the one given to SetIterationTime, leaving out the making
// of clients and the wait for arrival.
BENCHMARK(BM_AnalyticsShutdownDuringAHangingUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RemoteSettingsShutdownDuringAHangingFetch(benchmark::State& state) {
  HangingServer server;
  TimeShutdown(state, server, [&server] {
    kits::remote_config::RemoteConfigOptions options;
    options.dataFolder = server.Folder();
    options.endpointUrl = server.Url("/config");
    options.caFile = server.CaFile();
    options.fetchTimeout = std::chrono::minutes(10);
    // Nothing is called on the client after construction: the benchmark relies on the constructor
    // starting the GET of /config, and is skipped with an error if none arrives.
    return std::make_unique<kits::remote_config::RemoteConfigClient>(options);
  });
}
BENCHMARK(BM_RemoteSettingsShutdownDuringAHangingFetch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UserReportShutdownDuringAHangingPost(benchmark::State& state) {
  HangingServer server;
  TimeShutdown(state, server, [&server] {
    kits::user_report::UserReportOptions options;
    options.dsn = "https://key@127.0.0.1:" + std::to_string(server.Port()) + "/1";
    options.caFile = server.CaFile();
    options.requestTimeout = std::chrono::minutes(10);
    auto client = std::make_unique<kits::user_report::UserReportClient>(options);
    // The path has to end up as /ping on the server, the one POST route besides /batch/ that is
    // held. The inner quotes make the body a JSON string.
    client->Post(client->ServiceUrl() + "/ping", "application/json", "\"Ping\"", nullptr, nullptr);
    return client;
  });
}
BENCHMARK(BM_UserReportShutdownDuringAHangingPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
