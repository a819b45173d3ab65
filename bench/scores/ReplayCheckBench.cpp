// What one verification costs the service: reading the file and playing it again on the rules.
#include <benchmark/benchmark.h>

#include "src/game/Replay.hpp"
#include "src/game/ReplayCheck.hpp"
#include "tests/server/DailyRuns.hpp"

namespace {

void BM_VerifyDailyReplay(benchmark::State& state) {
  const std::string bytes =
      scores_tests::DailyRun("2027-01-02", static_cast<int>(state.range(0)), Game::Replay::EndCause::TimeOut).Encode();
  for (auto _ : state) {
    Game::Replay replay;
    std::string error;
    if (!Game::Replay::Parse(bytes, replay, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(Game::ReplayCheck::Play(replay, 2'000'000).score);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
// Points; each game ends with its clock running out (5 s of clock steps at 60 a second).
BENCHMARK(BM_VerifyDailyReplay)->Arg(100)->Arg(500)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
