// The whole game headless, without drawing, played by the bot from the menu on:
//  1. games per second: the bot plays N games on a fresh install;
//  2. the CPU cost of one frame of the play scene's logic (the engine's frame step with the
//     real scenes and services), timed frame by frame: median, 90th and 99th percentile, max,
//     for the frames of running play and for all frames.
//
// bench_game [--games N] [--frames N] [--seed N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/java/DesktopBridge.hpp"
#include "engine/java/JavaBridge.hpp"
#include "engine/render/Sprite.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/game/Game.hpp"
#include "src/modules/Module.hpp"
#include "src/scenes/Scenes.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float Frame = 1.0f / 60.0f;

struct Args {
  int games = 200;
  long long frames = 60LL * 60 * 10;  // ten minutes of play
  unsigned long long seed = 1;
};

// A fresh install: its own data folder, the headless backend, the desktop bridge, the scenes.
class App {
 public:
  App() {
    _dir = std::filesystem::temp_directory_path() /
           ("zobrin-bench-game-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(_dir);
    engine::HeadlessBackend::Options options;
    options.dataPath = _dir.string();
    backend = std::make_unique<engine::HeadlessBackend>(options);
    engine::java::DesktopBridge::Options bridge;
    bridge.registryObjectName = Modules::Module::ObjectName;
    engine::java::JavaBridge::SetCurrent(std::make_shared<engine::java::DesktopBridge>(bridge));
    Scenes::RegisterGameScenes();
  }
  ~App() {
    backend.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  void Start() { engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName()); }

  std::unique_ptr<engine::HeadlessBackend> backend;

 private:
  std::filesystem::path _dir;
};

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

void Report(const char* what, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  std::printf("  %-14s %8zu frames  median %7.2f us  p90 %7.2f us  p99 %7.2f us  max %8.2f us\n", what, us.size(),
              Percentile(us, 0.5), Percentile(us, 0.9), Percentile(us, 0.99), us.empty() ? 0.0 : us.back());
}

bool GamesPerSecond(const Args& args) {
  App app;
  engine::Random::Seed(args.seed);
  Tools::AutoPlayer::Options options;
  options.games = args.games;
  Tools::AutoPlayer::Enable(options);
  app.Start();
  const long long limit = 60LL * 60 * 60 * 24;  // a day of game time
  long long frames = 0;
  while (!Tools::AutoPlayer::IsDone() && frames < limit) {
    app.backend->Step(1, Frame);
    ++frames;
  }
  const Tools::AutoPlayer::Stats s = Tools::AutoPlayer::Summary();
  std::printf("Whole games, headless, no drawing (seed %llu):\n  %s\n", args.seed,
              Tools::AutoPlayer::SummaryLine().c_str());
  if (!Tools::AutoPlayer::IsDone()) {
    std::printf("  the bot did not finish its games\n");
    return false;
  }
  std::printf("  %.1f games/s, %.0f frames/s, %.0f frames (%.1f s of game time) and %.1f points per game\n",
              s.games / s.wallSeconds, static_cast<double>(s.frames) / s.wallSeconds,
              static_cast<double>(s.frames) / s.games, static_cast<double>(s.frames) * Frame / s.games,
              static_cast<double>(s.points) / s.games);
  return true;
}

void FrameCost(const Args& args) {
  App app;
  engine::Random::Seed(args.seed);
  Tools::AutoPlayer::Enable({});  // endless
  app.Start();
  // Past the first scene loads and the ads' loading.
  app.backend->Step(600, Frame);
  std::vector<double> play, all;
  play.reserve(static_cast<std::size_t>(args.frames));
  all.reserve(static_cast<std::size_t>(args.frames));
  for (long long i = 0; i < args.frames; ++i) {
    Game::Game* game = Game::Game::Find();
    const bool running = game && game->IsStarted() && !game->IsGameOver();
    const auto t0 = Clock::now();
    app.backend->Step(1, Frame);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    all.push_back(us);
    if (running) play.push_back(us);
  }
  std::printf("Frame step with the real scenes and services, bot playing (%lld frames):\n", args.frames);
  Report("running play", play);
  Report("all frames", all);
  std::printf("  %s\n", Tools::AutoPlayer::SummaryLine().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--games") args.games = std::atoi(argv[i + 1]);
    else if (flag == "--frames") args.frames = std::atoll(argv[i + 1]);
    else if (flag == "--seed") args.seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr, "usage: bench_game [--games N] [--frames N] [--seed N]\n");
      return 2;
    }
  }
  if (args.games < 1 || args.frames < 1) {
    std::fprintf(stderr, "bench_game: --games and --frames take positive numbers\n");
    return 2;
  }
  engine::Log::SetStderrEnabled(false);
  engine::Assets::SetRoot(ZOBRIN_BENCH_ASSETS);
  const bool finished = GamesPerSecond(args);
  FrameCost(args);
  return finished ? 0 : 1;
}
