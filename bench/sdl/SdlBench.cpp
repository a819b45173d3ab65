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

#include <csignal>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The game binary that is timed (--game PATH: another build of it, to compare); the lists are
// always recorded with this build's.
const std::string kRecorder = ZOBRIN_BIN;
std::string kGame = ZOBRIN_BIN;
const std::string kBare = ZOBRIN_BARE_BIN;
// Instruction counts run the programs under callgrind (when valgrind is installed).
const std::string kValgrind = "/usr/bin/valgrind";

// A whole-process run: its stderr is kept in a file, its rusage read when it ends.
struct ChildRun {
  int status = -1;
  double wallMs = 0;
  double firstFrameMs = -1;  // from before the fork to the first presented frame
  double lastFrameToExitMs = -1;  // from the end of the last frame to the process's end
  double cpuMs = 0;
  long peakKb = 0;
  long long presented = 0;  // frames presented (the game's count, or the bare program's)
  // With a settle time: CPU time and wake-ups (context switches of every thread) from then to
  // the end, and that span.
  double settledCpuMs = 0;
  long long settledWakeUps = 0;
  long long settledMainWakeUps = 0;  // of the main thread alone
  double settledMs = 0;
  long long slowFrames = -1;  // the game's frames over 16.7 ms, and the longest
  double worstFrameMs = 0;
  long long slowCpuFrames = -1;  // the same in the main thread's CPU time
  double worstCpuFrameMs = 0;
  std::string log;
};

double SinceEpochMs(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

// Runs exe with args (and extra environment) to the end, or for `seconds` and then SIGTERM.
// CPU time (ms) and context switches of every thread of a running process, and those of its
// main thread alone, from /proc.
void ProcessCounters(pid_t pid, double& cpuMs, long long& switches, long long& mainSwitches) {
  cpuMs = 0;
  switches = 0;
  mainSwitches = 0;
  const long ticks = sysconf(_SC_CLK_TCK);
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream stat(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the name in parentheses: state is 3rd, utime 14th, stime 15th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::atof(field.c_str());
      if (i == 15) stime = std::atof(field.c_str());
    }
    cpuMs += (utime + stime) * 1000.0 / static_cast<double>(ticks);
    std::ifstream status(task.path() / "status");
    std::string line;
    const bool main = task.path().filename() == std::to_string(pid);
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) != 0 && line.rfind("nonvoluntary_ctxt_switches:", 0) != 0) continue;
      const long long n = std::atoll(line.c_str() + line.find(':') + 1);
      switches += n;
      if (main) mainSwitches += n;
    }
  }
}

ChildRun Run(const std::string& exe, const std::vector<std::string>& args, const std::string& dir,
             const std::vector<std::string>& env = {}, double seconds = 0, double settle = 0) {
  ChildRun run;
  std::string errPath = dir + "/child.err";
  std::fflush(stdout);  // or the child would print our buffered lines again
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(errPath.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) _exit(126);
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    // The game prints the lines read here (first frame, frames presented) at debug level.
    if (exe != kBare && exe != kValgrind) argv.push_back(const_cast<char*>("--verbose"));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (seconds > 0) {
    double cpuBefore = 0, cpuAfter = 0;
    long long switchesBefore = 0, switchesAfter = 0, mainBefore = 0, mainAfter = 0;
    if (settle > 0 && settle < seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(settle));
      ProcessCounters(pid, cpuBefore, switchesBefore, mainBefore);
    }
    auto settled = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds - (settle < seconds ? settle : 0)));
    if (settle > 0 && settle < seconds) {
      ProcessCounters(pid, cpuAfter, switchesAfter, mainAfter);
      run.settledMs = std::chrono::duration<double, std::milli>(Clock::now() - settled).count();
      run.settledCpuMs = cpuAfter - cpuBefore;
      run.settledWakeUps = switchesAfter - switchesBefore;
      run.settledMainWakeUps = mainAfter - mainBefore;
    }
    kill(pid, SIGTERM);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const auto end = Clock::now();
  run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;
  run.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  std::ifstream in(errPath);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  std::istringstream lines(run.log);
  std::string line;
  const double endMs = SinceEpochMs(end);
  while (std::getline(lines, line)) {
    for (const char* mark : {"shutting down at steady clock ", "Shutting down (steady clock "})
      if (auto at = line.find(mark); at != std::string::npos)
        run.lastFrameToExitMs = endMs - std::strtod(line.c_str() + at + std::strlen(mark), nullptr);
    if (auto at = line.find("First frame presented"); at != std::string::npos) {
      if (auto clock = line.find("steady clock ", at); clock != std::string::npos)
        run.firstFrameMs = std::strtod(line.c_str() + clock + 13, nullptr) - SinceEpochMs(start);
    }
    if (auto at = line.find("SDL: "); at != std::string::npos && line.find(" frames presented") != std::string::npos)
      run.presented = std::atoll(line.c_str() + at + 5);
    if (line.rfind("frames ", 0) == 0) run.presented = std::atoll(line.c_str() + 7);
    if (auto at = line.find(" frames over 16.7 ms (worst "); at != std::string::npos) {
      size_t begin = line.rfind(' ', at - 1);
      run.slowFrames = std::atoll(line.c_str() + (begin == std::string::npos ? 0 : begin + 1));
      run.worstFrameMs = std::strtod(line.c_str() + at + 28, nullptr);
    }
    if (auto at = line.find(" over 16.7 ms of the thread's CPU time (worst "); at != std::string::npos) {
      size_t begin = line.rfind(' ', at - 1);
      run.slowCpuFrames = std::atoll(line.c_str() + (begin == std::string::npos ? 0 : begin + 1));
      run.worstCpuFrameMs = std::strtod(line.c_str() + at + 46, nullptr);
    }
  }
  return run;
}

bool Check(const ChildRun& r, const std::string& what) {
  if (r.status == 0) return true;
  std::fprintf(stderr, "bench_sdl: %s exited with %d:\n%s\n", what.c_str(), r.status, r.log.c_str());
  return false;
}

struct Folder {
  std::string path;
  explicit Folder(std::string p) : path(std::move(p)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
};


const std::string kDt = "0.0166667";

// A headless bot run draws only what a capture needs unless it runs a script: this empty one
// keeps every frame drawn, as a player would see it.
std::vector<std::string> DrawnBotRun(const std::string& dir) {
  std::string script = dir + "/drawn.txt";
  std::ofstream(script) << "frames 0\n";
  return {"--headless", "--autoplay", "--seed", "1", "--fixed-dt", kDt, "--script", script};
}

// Start-up and memory at one size: the game's first launch (a fresh data folder), a later
// launch and the bare program drawing the game's first frame, in alternating rounds.
bool StartUp(const std::string& dir, const std::string& size) {
  std::string list = dir + "/menu-" + size + ".list";
  Folder record(dir + "/record");
  ChildRun r = Run(kRecorder,
                   {"--headless", "--size", size, "--frames", "1", "--data-dir", record.path, "--draw-list", list}, dir);
  if (!Check(r, "zobrin")) return false;
  std::vector<double> first, later, bare, firstExit, bareExit, gameCpu, bareCpu;
  long gamePeak = 0, barePeak = 0;
  for (int i = 0; i < 7; ++i) {
    Folder data(dir + "/data");
    ChildRun g = Run(kGame, {"--headless", "--size", size, "--frames", "1", "--data-dir", data.path}, dir);
    ChildRun l = Run(kGame, {"--headless", "--size", size, "--frames", "1", "--data-dir", data.path}, dir);
    ChildRun b = Run(kBare, {"--list", list, "--size", size, "--frames", "1"}, dir);
    if (!Check(g, "zobrin") || !Check(l, "zobrin") || !Check(b, "bare_sdl")) return false;
    first.push_back(g.firstFrameMs);
    later.push_back(l.firstFrameMs);
    bare.push_back(b.firstFrameMs);
    gameCpu.push_back(l.cpuMs);
    bareCpu.push_back(b.cpuMs);
    firstExit.push_back(g.wallMs - g.firstFrameMs);
    bareExit.push_back(b.wallMs - b.firstFrameMs);
    gamePeak = std::max(gamePeak, std::max(g.peakKb, l.peakKb));
    barePeak = std::max(barePeak, b.peakKb);
  }
  // The audio opens as the second frame starts: a three-frame run has it open when it exits.
  std::vector<double> audioExit, bareAudioExit;
  for (int i = 0; i < 7; ++i) {
    Folder data(dir + "/data");
    ChildRun g = Run(kGame, {"--headless", "--size", size, "--frames", "3", "--data-dir", data.path}, dir);
    ChildRun b = Run(kBare, {"--list", list, "--size", size, "--frames", "3"}, dir);
    if (!Check(g, "zobrin") || !Check(b, "bare_sdl")) return false;
    audioExit.push_back(g.lastFrameToExitMs);
    bareAudioExit.push_back(b.lastFrameToExitMs);
  }
  double f = Median(first), l = Median(later), b = Median(bare);
  std::printf("  %-9s  start to first frame: first launch %6.1f ms (%.2fx), later launch %6.1f ms (%.2fx), bare %6.1f ms\n",
              size.c_str(), f, f / b, l, l / b, b);
  std::printf("  %-9s  CPU time of a one-frame run (all threads, later launch): game %6.1f ms (%.2fx), bare %6.1f ms\n",
              size.c_str(), Median(gameCpu), Median(gameCpu) / Median(bareCpu), Median(bareCpu));
  std::printf("  %-9s  first frame to exit:  game %6.1f ms, bare %6.1f ms\n", size.c_str(), Median(firstExit),
              Median(bareExit));
  std::printf("  %-9s  end of the last frame to exit of a three-frame run, the audio opened: game %6.1f ms (%.2fx), bare %6.1f ms\n",
              size.c_str(), Median(audioExit), Median(audioExit) / Median(bareAudioExit), Median(bareAudioExit));
  std::printf("  %-9s  peak RSS of a one-frame run: game %5.1f MB, bare %5.1f MB, game - bare %+5.1f MB\n",
              size.c_str(), gamePeak / 1024.0, barePeak / 1024.0, (gamePeak - barePeak) / 1024.0);
  return true;
}

// Play at 1080x1920, silent: the bot plays with a fixed frame time; the bare program replays the frames
// the game presented. Time per presented frame over frames `from` to `to` of each (start-up
// cancels out).
bool Drawing(const std::string& dir, long long from, long long to) {
  std::string size = "1080x1920", list = dir + "/play.list";
  auto game = [&](long long frames, const std::string& drawList) {
    Folder data(dir + "/data");
    std::vector<std::string> args = DrawnBotRun(dir);
    args.insert(args.end(), {"--size", size, "--frames", std::to_string(frames), "--data-dir", data.path});
    if (!drawList.empty()) args.insert(args.end(), {"--draw-list", drawList});
    // Silent (no audio device): the mixing thread would take a core from drawing on a busy machine.
    return Run(drawList.empty() ? kGame : kRecorder, args, dir, {"SDL_AUDIODRIVER=none"});
  };
  ChildRun recorded = game(to, list);
  if (!Check(recorded, "zobrin")) return false;
  std::vector<double> gameMs, bareMs, gameCpu, bareCpu, leanMs, leanCpu;
  long long presentedFrom = 0, presentedTo = 0;
  for (int round = 0; round < 9; ++round) {
    ChildRun a = game(from, ""), b = game(to, "");
    if (!Check(a, "zobrin") || !Check(b, "zobrin")) return false;
    presentedFrom = a.presented;
    presentedTo = b.presented;
    if (presentedTo <= presentedFrom) {
      std::fprintf(stderr, "bench_sdl: the game presented no frame in play\n");
      return false;
    }
    double frames = static_cast<double>(presentedTo - presentedFrom);
    gameMs.push_back((b.wallMs - a.wallMs) / frames);
    gameCpu.push_back((b.cpuMs - a.cpuMs) / frames);
    ChildRun c = Run(kBare, {"--list", list, "--size", size, "--frames", std::to_string(presentedFrom)}, dir);
    ChildRun d = Run(kBare, {"--list", list, "--size", size, "--frames", std::to_string(presentedTo)}, dir);
    if (!Check(c, "bare_sdl") || !Check(d, "bare_sdl")) return false;
    bareMs.push_back((d.wallMs - c.wallMs) / frames);
    bareCpu.push_back((d.cpuMs - c.cpuMs) / frames);
    // The lean bare: the same picture as a careful hand-written program draws it.
    ChildRun e = Run(kBare, {"--list", list, "--size", size, "--frames", std::to_string(presentedFrom), "--lean"}, dir);
    ChildRun f = Run(kBare, {"--list", list, "--size", size, "--frames", std::to_string(presentedTo), "--lean"}, dir);
    if (!Check(e, "bare_sdl --lean") || !Check(f, "bare_sdl --lean")) return false;
    leanMs.push_back((f.wallMs - e.wallMs) / frames);
    leanCpu.push_back((f.cpuMs - e.cpuMs) / frames);
  }
  double g = Median(gameMs), b = Median(bareMs), gc = Median(gameCpu), bc = Median(bareCpu);
  std::printf("  play at %s, frames %lld-%lld (%lld presented): game %.2f ms a frame, bare %.2f ms, "
              "ratio bare/game %.2f; CPU time a frame: game %.2f ms, bare %.2f ms, ratio %.2f\n",
              size.c_str(), from, to, presentedTo - presentedFrom, g, b, b / g, gc, bc, bc / gc);
  double l = Median(leanMs), lc = Median(leanCpu);
  std::printf("  play at %s against the lean bare (opaque art unblended): lean %.2f ms a frame, CPU %.2f ms\n",
              size.c_str(), l, lc);
  std::printf("  play against the lean bare: ratio %.2f\n", l / g);
  return true;
}

// Instructions (all threads) of a whole run under callgrind, or -1 when it cannot be counted.
double Instructions(const std::string& exe, std::vector<std::string> args, const std::string& dir,
                    const std::vector<std::string>& env = {}, long long* presented = nullptr) {
  if (exe != kBare) args.insert(args.begin(), "--verbose");
  args.insert(args.begin(), {"--tool=callgrind", "--callgrind-out-file=/dev/null", exe});
  ChildRun r = Run(kValgrind, args, dir, env);
  if (r.status != 0) return -1;
  if (presented) *presented = r.presented;
  const auto at = r.log.find("Collected : ");
  return at == std::string::npos ? -1 : std::strtod(r.log.c_str() + at + 12, nullptr);
}

// The figures the clock cannot settle on a busy machine, in instructions, which do not depend on
// what else runs: start-up against the bare program, a presented frame of play against the lean
// bare, and a fast headless run of the bot. Skipped without valgrind.
bool InstructionCounts(const std::string& dir) {
  if (access(kValgrind.c_str(), X_OK) != 0) {
    std::printf("  instructions (callgrind): skipped (valgrind is not installed)\n");
    return true;
  }
  {
    Folder data(dir + "/data");
    const double game =
        Instructions(kGame, {"--headless", "--size", "540x960", "--frames", "1", "--data-dir", data.path}, dir);
    const double bare =
        Instructions(kBare, {"--list", dir + "/menu-540x960.list", "--size", "540x960", "--frames", "1"}, dir);
    if (game > 0 && bare > 0)
      std::printf(
          "  instructions (callgrind), 540x960 one-frame run, start to exit: game %.1f M, bare %.1f M, ratio %.3f\n",
          game / 1e6, bare / 1e6, game / bare);
  }
  {
    const long long from = 240, to = 300;
    const std::string list = dir + "/play.list";
    long long presentedFrom = 0, presentedTo = 0;
    auto game = [&](long long frames, long long& presented) {
      Folder data(dir + "/data");
      std::vector<std::string> args = DrawnBotRun(dir);
      args.insert(args.end(), {"--size", "1080x1920", "--frames", std::to_string(frames), "--data-dir", data.path});
      return Instructions(kGame, args, dir, {"SDL_AUDIODRIVER=none"}, &presented);
    };
    const double a = game(from, presentedFrom), b = game(to, presentedTo);
    const long long frames = presentedTo - presentedFrom;
    auto lean = [&](long long n) {
      return Instructions(kBare, {"--list", list, "--size", "1080x1920", "--frames", std::to_string(n), "--lean"}, dir);
    };
    const double c = frames > 0 ? lean(presentedFrom) : -1, d = frames > 0 ? lean(presentedTo) : -1;
    if (a > 0 && b > 0 && c > 0 && d > 0) {
      const double g = (b - a) / static_cast<double>(frames), l = (d - c) / static_cast<double>(frames);
      std::printf(
          "  instructions (callgrind), play at 1080x1920, frames %lld-%lld (%lld presented): game %.1f M a frame, "
          "lean bare %.1f M, ratio lean/game %.3f\n",
          from, to, frames, g / 1e6, l / 1e6, l / g);
    }
  }
  {
    Folder data(dir + "/data");
    const double n =
        Instructions(kGame, {"--headless", "--autoplay", "--games", "20", "--seed", "3", "--data-dir", data.path}, dir);
    if (n > 0)
      std::printf("  instructions (callgrind), headless autoplay of 20 games (seed 3): %.2f G, %.1f M a game\n",
                  n / 1e9, n / 20 / 1e6);
  }
  return true;
}

// Frames a player would see late: the bot plays ten drawn games at 1080x1920 (a fixed frame
// time, so nothing waits between frames) and the game counts the frames whose work took longer
// than 16.7 ms.
bool Hitches(const std::string& dir) {
  Folder data(dir + "/data");
  std::vector<std::string> args = DrawnBotRun(dir);
  args.insert(args.end(), {"--size", "1080x1920", "--games", "10", "--frames", "1000000000000", "--data-dir", data.path});
  ChildRun r = Run(kGame, args, dir);
  if (!Check(r, "zobrin")) return false;
  if (r.slowFrames < 0) {
    std::printf("  hitches: not reported by this build of the game\n");
    return true;
  }
  std::printf("  hitches: %lld frames over 16.7 ms in 10 games at 1080x1920 (worst %.1f ms)\n", r.slowFrames,
              r.worstFrameMs);
  if (r.slowCpuFrames >= 0)
    std::printf("  hitches in the main thread's CPU time (steadier on a busy machine): %lld frames over 16.7 ms "
                "(worst %.1f ms)\n", r.slowCpuFrames, r.worstCpuFrameMs);
  return true;
}

// Peak memory after one game, after ten and after `games` games of the bot: from ten on (every
// screen of the game has been seen) the peak should stay flat.
bool Games(const std::string& dir, int games, const std::string& size) {
  std::vector<int> counts{1};
  for (int n : {10, games})
    if (n > counts.back()) counts.push_back(n);
  std::vector<long> peaks;
  for (int count : counts) {
    Folder data(dir + "/data");
    std::vector<std::string> args = DrawnBotRun(dir);
    args.insert(args.end(), {"--size", size, "--games", std::to_string(count), "--frames", "1000000000000",
                             "--data-dir", data.path});
    ChildRun r = Run(kGame, args, dir);
    if (!Check(r, "zobrin")) return false;
    peaks.push_back(r.peakKb);
  }
  std::printf("  %-9s  peak RSS after 1 game %5.1f MB", size.c_str(), peaks[0] / 1024.0);
  for (size_t i = 1; i < counts.size(); ++i)
    std::printf(", after %d games %5.1f MB (%+.1f MB)", counts[i], peaks[i] / 1024.0, (peaks[i] - peaks[i - 1]) / 1024.0);
  std::printf("\n");
  return true;
}

// CPU time of a still menu in a window (Xvfb, the accelerated renderer with vsync) against the
// bare program redrawing the same frame, each for the same wall time.
bool Idle(const std::string& dir, double seconds) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t xvfb = fork();
  if (xvfb == 0) {
    close(fds[0]);
    if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "600x1000x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[32] = {};
  ssize_t got = read(fds[0], number, sizeof number - 1);
  close(fds[0]);
  if (got <= 0) {
    std::printf("  idle menu: skipped (Xvfb could not start)\n");
    waitpid(xvfb, nullptr, 0);
    return true;
  }
  std::string display = "DISPLAY=:" + std::string(number, static_cast<size_t>(got - (number[got - 1] == '\n')));
  std::vector<std::string> env{display, "SDL_VIDEODRIVER=x11"};
  Folder data(dir + "/data");
  ChildRun g = Run(kGame, {"--size", "540x960", "--data-dir", data.path}, dir, env, seconds);
  ChildRun b = Run(kBare, {"--list", dir + "/menu-540x960.list", "--size", "540x960", "--frames", "0", "--window"}, dir,
                   env, seconds);
  // Once start-up has settled: from 2 s to 5 s of a still menu.
  Folder settledData(dir + "/settled");
  ChildRun s = Run(kGame, {"--size", "540x960", "--data-dir", settledData.path}, dir, env, 5.0, 2.0);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  if (!Check(g, "zobrin") || !Check(b, "bare_sdl") || !Check(s, "zobrin")) return false;
  double gameCpu = g.cpuMs / g.wallMs * 100, bareCpu = b.cpuMs / b.wallMs * 100;
  if (s.settledMs > 0)
    std::printf("  idle menu in a window, settled (2 s to 5 s): game %.1f%% CPU, %.1f wake-ups a second, %.1f of the "
                "main thread\n",
                s.settledCpuMs / s.settledMs * 100, static_cast<double>(s.settledWakeUps) * 1000.0 / s.settledMs,
                static_cast<double>(s.settledMainWakeUps) * 1000.0 / s.settledMs);
  std::printf("  idle menu in a window, %.0f s: game %.1f%% CPU (%lld frames presented), bare redrawing %.1f%% CPU "
              "(%lld frames), ratio game/bare %.2f\n",
              seconds, gameCpu, g.presented, bareCpu, b.presented, gameCpu / bareCpu);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 10;
  bool counts = true;
  bool startOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-callgrind") counts = false;
    if (std::string(argv[i]) == "--start-only") startOnly = true;
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--games") games = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--game") kGame = argv[i + 1];
  }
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

  std::printf("bench_sdl itself (40 sprites + 10 labels at 1080x1920): peak RSS %.1f MB\n\n",
              static_cast<double>(self.ru_maxrss) / 1024.0);

  std::printf("zobrin against bare_sdl (whole processes, medians):\n");
  // --start-only: the start-up, exit and memory lines alone (a minute instead of many).
  bool ok = StartUp(dir, "540x960") && StartUp(dir, "1080x1920") &&
            (startOnly || (Drawing(dir, 240, 840) && (!counts || InstructionCounts(dir)) && Hitches(dir) &&
                           Games(dir, games, "540x960") && Idle(dir, 3.0)));
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
