// Cost of the store: one durable write, one read, opening, and the check run at open.
// The folder is made under ZOBRIN_BENCH_DIR when set (to measure a given disk), else under the
// temp folder. Write percentiles are timed per call and reported as counters (microseconds).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace {

using engine::PlayerPrefs;

// A fresh data folder for one benchmark, with the store closed and removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    const char* base = std::getenv("ZOBRIN_BENCH_DIR");
    std::filesystem::path root = base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::string pattern = (root / "zobrin-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _path = pattern;
    PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(_path);
  }
  ~BenchFolder() {
    PlayerPrefs::Close();
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  bool Ok() const { return !_path.empty(); }
  std::string StorePath() const { return _path + "/prefs.db"; }

 private:
  std::string _path;
};

void FillKeys(int count) {
  for (int i = 0; i < count; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = micros.back();
}

template <typename Write>
void TimeWrites(benchmark::State& state, Write write) {
  std::vector<double> micros;
  micros.reserve(4096);
  int i = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    write(++i);
    auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ReportPercentiles(state, micros);
}

void BM_SetInt(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(50);
  TimeWrites(state, [](int i) { PlayerPrefs::SetInt("score", i); });
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SetString(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(50);
  // A new value each time: SQLite skips rewriting a row whose bytes did not change.
  const std::string text(64, 'n');
  TimeWrites(state, [&](int i) { PlayerPrefs::SetString("name", text + std::to_string(i)); });
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GetInt(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(50);
  const std::string key = "key25";
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt(key));
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kNanosecond);

// Close, then the first read: open, check, WAL switch, statements prepared.
void BM_OpenStore(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlayerPrefs::Close();
    benchmark::DoNotOptimize(PlayerPrefs::HasKey("key0"));
  }
}
BENCHMARK(BM_OpenStore)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Opening the file with no check, quick_check or integrity_check, on a store of the given number
// of keys: what the check adds to opening.
void BM_OpenCheck(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(static_cast<int>(state.range(1)));
  PlayerPrefs::Close();
  static const char* const kChecks[] = {"SELECT count(*) FROM sqlite_schema", "PRAGMA quick_check",
                                        "PRAGMA integrity_check"};
  static const char* const kLabels[] = {"no check", "quick_check", "integrity_check"};
  state.SetLabel(kLabels[state.range(0)]);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(folder.StorePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, kChecks[state.range(0)], nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenCheck)->ArgsProduct({{0, 1, 2}, {50, 5000}})->Unit(benchmark::kMicrosecond);

// The same upsert on a raw connection with synchronous FULL (2) against NORMAL (1): the price of
// syncing every commit.
void BM_RawUpsert(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.Ok()) return state.SkipWithError("no folder");
  FillKeys(50);
  PlayerPrefs::Close();
  sqlite3* db = nullptr;
  sqlite3_open_v2(folder.StorePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, state.range(0) == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
               nullptr);
  state.SetLabel(state.range(0) == 2 ? "FULL" : "NORMAL");
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs(key, type, value) VALUES('score', 0, ?1) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &statement, nullptr);
  TimeWrites(state, [&](int i) {
    sqlite3_bind_int(statement, 1, i);
    sqlite3_step(statement);
    sqlite3_reset(statement);
  });
  sqlite3_finalize(statement);
  sqlite3_close(db);
}
BENCHMARK(BM_RawUpsert)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
