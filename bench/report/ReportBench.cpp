// Cost of the report client on the main thread: its per-frame drive (one frame-time sample,
// the self-report check, an empty delivery queue), a log line going through the ring buffer,
// masking the player's folders in a new report's 100 log lines, and turning a full report
// (100 log lines, 300 measures) into an envelope of either shape when it is sent.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "kits/user_report/Envelope.hpp"
#include "kits/user_report/PathMask.hpp"
#include "kits/user_report/UserReportClient.hpp"

namespace {

using namespace kits::user_report;

UserReportOptions Options() {
  UserReportOptions options;  // no address: nothing leaves the machine
  options.deviceMetadata = [] { return std::vector<NamedValue>{{"Platform", "Linux"}, {"Version", "12"}}; };
  return options;
}

void BM_ClientFrame(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  UserReportClient client(Options());
  client.Configure({});
  for (auto _ : state) {
    client.Update();
    client.UpdateOnEndOfFrame();
  }
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_ClientFrame);

void BM_LogLineIntoRing(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  LogRing ring(100);
  for (auto _ : state) engine::Log::Debug("Ad ready: rewardedVideo");
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LogLineIntoRing);

void BM_MaskReportLog(benchmark::State& state) {
  const std::string home = "/home/player", data = home + "/.local/share/zobrin-run";
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    lines.push_back(i % 10 == 0 ? "Store opened: " + data + "/prefs.db" : "Launches: " + std::to_string(i));
  }
  for (auto _ : state) {
    PathMask mask(data, home);  // made for each report, as the client does
    for (const std::string& line : lines) benchmark::DoNotOptimize(mask.Apply(line));
  }
}
BENCHMARK(BM_MaskReportLog);

// Argument 0: a feedback item; 1: an error event.
void BM_FullReportEnvelope(benchmark::State& state) {
  UserReport report;
  report.summary = "Игра зависает после рекорда";
  report.dimensions = {{"Platform.Version", "Android.14"}, {"Category", "Ошибка"}};
  report.fields = {{"Category", "Ошибка"}, {"Description", std::string(2000, 'x')}, {"E-mail", "a@b.c"}};
  for (int i = 0; i < 100; ++i) report.events.push_back({EventLevel::Debug, 1766534400000 + i, "Launches: " + std::to_string(i)});
  for (int i = 0; i < 300; ++i) report.measures.push_back({i * 60, 1766534400000 + i, 16.6, 33.3, 120000000});
  Envelope::Identity identity{Envelope::NewEventId(), 1766534400000, "zobrin-run", "1.0.0", 60,
                              state.range(0) == 0 ? ReportItem::Feedback : ReportItem::Event};
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string body = Envelope::Build(report, identity);
    bytes = body.size();
    benchmark::DoNotOptimize(body);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullReportEnvelope)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
