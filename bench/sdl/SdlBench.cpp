// Measures the SDL backend (numbers are printed, never asserted):
//  1. frames per second drawing 40 sprites and 10 labels offscreen at 1080 x 1920 through the
//     engine, next to a bare SDL loop drawing the same textures at the same places on the same
//     renderer, in alternating rounds within one run; the ratio is the figure;
//  2. time from process start to the first presented frame of the zobrin binary;
//  3. peak memory (resident set) of zobrin runs and of this process.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSprites = 40;
constexpr int kLabels = 10;
constexpr int kFramesPerRound = 300;
constexpr int kRounds = 3;

// Sways a sprite sideways, as play moves things every frame.
class Sway : public Component {
 public:
  Vector3 home;
  float phase = 0;
  void Update() override {
    GetTransform().SetPosition({home.x + 0.3f * std::sin(static_cast<float>(Time::GameTime()) * 2 + phase), home.y, 0});
  }
};

struct Item {
  SDL_Texture* texture;
  SDL_FRect rect;
  float phase;  // sprites sway; labels (phase < 0) stay
  Color color;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BuildScene(std::vector<SpriteRenderer*>& sprites, std::vector<Text*>& labels) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>([](Camera& c) {
    c.orthographicSize = 9.6f;
    c.backgroundColor = Color::Rgba(120, 190, 235);
  });
  std::vector<SpriteRef> art;
  for (const char* name : {"character", "field_segment", "desert_segment", "hand_left", "lock", "icon_music",
                           "icon_share", "star_on", "button", "field_sun"})
    if (SpriteRef s = Assets::GetSprite(name)) art.push_back(s);
  if (art.empty()) {
    std::fprintf(stderr, "bench_sdl: no art found under %s\n", Assets::Root().c_str());
    std::exit(1);
  }
  for (int i = 0; i < kSprites; ++i) {
    GameObject* o = GameObject::Create("Sprite" + std::to_string(i));
    Vector3 at{-4.0f + static_cast<float>(i % 5) * 2.0f, 8.0f - static_cast<float>(i / 5) * 2.2f, 0};
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale({0.6f, 0.6f, 1});
    sprites.push_back(o->AddComponent<SpriteRenderer>([&](SpriteRenderer& r) {
      r.sprite = art[static_cast<size_t>(i) % art.size()];
      r.sortingOrder = i % 3;
    }));
    o->AddComponent<Sway>([&](Sway& s) {
      s.home = at;
      s.phase = static_cast<float>(i);
    });
  }
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < kLabels; ++i) {
    GameObject* o = GameObject::Create("Label" + std::to_string(i), canvas);
    o->GetTransform().SetLocalPosition({0, 850.0f - static_cast<float>(i) * 190.0f, 0});
    labels.push_back(o->AddComponent<Text>([&](Text& t) {
      t.text = i % 2 ? "Новый рекорд: " + std::to_string(100 + i) : "Best score " + std::to_string(1000 + i);
      t.size = {1000, 150};
      t.fontSize = 64;
      t.color = Color::Rgba(30, 40, 60);
    }));
  }
}

// The textures the engine made, at the places it drew them.
std::vector<Item> CollectItems(SdlBackend& backend, const std::vector<SpriteRenderer*>& sprites,
                               const std::vector<Text*>& labels) {
  std::vector<Item> items;
  Camera* cam = Camera::Main();
  float u = cam->UnitsPerPixel();
  std::vector<SpriteRenderer*> ordered = sprites;
  std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  for (SpriteRenderer* r : ordered) {
    Rect wr = r->WorldRect();
    Vector2 tl = cam->WorldToScreen({wr.x, wr.y + wr.height, 0});
    SDL_FRect dst{tl.x, tl.y, wr.width / u, wr.height / u};
    items.push_back({backend.Scene().Sprites().Get(*r->sprite, dst.w, dst.h), dst,
                     r->GetGameObject().GetComponent<Sway>()->phase, r->color});
  }
  for (Text* t : labels) {
    Rect sr = t->ScreenRect();
    int px = static_cast<int>(std::lround(t->fontSize * Canvas::Scale()));
    const TextRenderer::Block* block =
        backend.Scene().Texts().Get(t->text, px, false, static_cast<int>(std::floor(sr.width)));
    float top = sr.y + (sr.height - static_cast<float>(block->lineHeight)) * 0.5f;
    for (const auto& line : block->lines)
      items.push_back({line.texture,
                       {std::round(sr.x + (sr.width - static_cast<float>(line.width)) * 0.5f), std::round(top),
                        static_cast<float>(line.width), static_cast<float>(line.height)},
                       -1,
                       t->color});
  }
  return items;
}

double EngineRound(SdlBackend& backend) {
  auto start = Clock::now();
  for (int i = 0; i < kFramesPerRound; ++i) backend.RunFrame(1.0f / 60.0f);
  return kFramesPerRound / std::chrono::duration<double>(Clock::now() - start).count();
}

double BareRound(SDL_Renderer* r, const std::vector<Item>& items, double& time) {
  auto start = Clock::now();
  float perUnit = 1920.0f / 19.2f;
  for (int i = 0; i < kFramesPerRound; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    time += 1.0 / 60.0;
    SDL_SetRenderDrawColor(r, 120, 190, 235, 255);
    SDL_RenderClear(r);
    for (const Item& it : items) {
      SDL_FRect dst = it.rect;
      if (it.phase >= 0) dst.x += 0.3f * perUnit * std::sin(static_cast<float>(time) * 2 + it.phase);
      SDL_SetTextureColorMod(it.texture, static_cast<Uint8>(it.color.r * 255), static_cast<Uint8>(it.color.g * 255),
                             static_cast<Uint8>(it.color.b * 255));
      SDL_SetTextureAlphaMod(it.texture, static_cast<Uint8>(it.color.a * 255));
      SDL_RenderCopyF(r, it.texture, nullptr, &dst);
    }
    SDL_RenderPresent(r);
  }
  return kFramesPerRound / std::chrono::duration<double>(Clock::now() - start).count();
}

struct ChildRun {
  int status = -1;
  double wallMs = 0;
  double firstFrameMs = -1;  // as the app logs it
  long peakKb = 0;
};

// Runs zobrin to the end and reads its own measure of the first frame from its log.
ChildRun RunZobrin(const std::vector<std::string>& args, const std::string& dir) {
  ChildRun run;
  std::string errPath = dir + "/zobrin.err";
  std::fflush(stdout);  // or the child would print our buffered lines again
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(errPath.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    std::string bin = ZOBRIN_BIN;
    argv.push_back(bin.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;
  std::ifstream in(errPath);
  std::string line;
  while (std::getline(in, line))
    if (auto at = line.find("First frame presented "); at != std::string::npos)
      run.firstFrameMs = std::strtod(line.c_str() + at + 22, nullptr);
  return run;
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string dir = std::filesystem::temp_directory_path() / ("bench_sdl." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Log::SetStderrLevel(LogLevel::Warning);
  Assets::SetRoot(ZOBRIN_BENCH_ASSETS);

  std::printf("SDL backend, offscreen, software renderer\n\n");
  {
    SdlBackend::Options options;
    options.offscreen = true;
    options.width = 1080;
    options.height = 1920;
    options.dataPath = dir + "/data";
    SdlBackend backend(options);
    if (!backend.Ok()) {
      std::fprintf(stderr, "bench_sdl: %s\n", backend.Error().c_str());
      return 1;
    }
    std::vector<SpriteRenderer*> sprites;
    std::vector<Text*> labels;
    BuildScene(sprites, labels);
    for (int i = 0; i < 30; ++i) backend.RunFrame(1.0f / 60.0f);  // textures made, caches warm
    std::vector<Item> items = CollectItems(backend, sprites, labels);
    std::vector<double> engineFps, bareFps;
    double bareTime = 0;
    for (int round = 0; round < kRounds; ++round) {
      bareFps.push_back(BareRound(backend.Renderer(), items, bareTime));
      engineFps.push_back(EngineRound(backend));
    }
    double e = Median(engineFps), b = Median(bareFps);
    std::printf("%d sprites + %d labels at %dx%d, %d rounds of %d frames (median):\n", kSprites, kLabels,
                backend.PixelWidth(), backend.PixelHeight(), kRounds, kFramesPerRound);
    std::printf("  engine frame loop   %8.1f frames/s  (%.2f ms a frame)\n", e, 1000.0 / e);
    std::printf("  bare SDL loop       %8.1f frames/s  (%.2f ms a frame)\n", b, 1000.0 / b);
    std::printf("  ratio engine/bare   %8.2f\n\n", e / b);
  }
  struct rusage self {};
  getrusage(RUSAGE_SELF, &self);

  std::printf("zobrin (the game, menu scene), whole process, 5 runs each (median):\n");
  for (const char* size : {"540x960", "1080x1920"}) {
    std::vector<double> first, wall;
    long peak = 0;
    for (int i = 0; i < 5; ++i) {
      std::filesystem::remove_all(dir + "/run");
      ChildRun r = RunZobrin({"--headless", "--size", size, "--frames", "1", "--data-dir", dir + "/run"}, dir);
      if (r.status != 0) {
        std::fprintf(stderr, "bench_sdl: zobrin exited with %d (see %s/zobrin.err)\n", r.status, dir.c_str());
        return 1;
      }
      first.push_back(r.firstFrameMs);
      wall.push_back(r.wallMs);
      peak = std::max(peak, r.peakKb);
    }
    ChildRun longer = RunZobrin({"--headless", "--size", size, "--frames", "600", "--fixed-dt", "0.016", "--data-dir",
                                 dir + "/run"},
                                dir);
    std::printf("  %-9s  first frame %6.1f ms after main(), one-frame run %6.1f ms start to exit, peak RSS %5.1f MB"
                " (1 frame) %5.1f MB (600 frames)\n",
                size, Median(first), Median(wall), static_cast<double>(peak) / 1024.0,
                static_cast<double>(longer.peakKb) / 1024.0);
  }
  std::printf("\nbench_sdl itself (40 sprites + 10 labels at 1080x1920): peak RSS %.1f MB\n",
              static_cast<double>(self.ru_maxrss) / 1024.0);
  std::filesystem::remove_all(dir);
  return 0;
}
