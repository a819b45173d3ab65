#include "app/App.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"

namespace app {
namespace {

void Fail(const std::string& message) { std::fprintf(stderr, "zobrin: %s\n", message.c_str()); }

}  // namespace

int RunApp(const AppOptions& options, std::chrono::steady_clock::time_point processStart) {
  // A bad script stops the run before a window opens.
  std::vector<engine::ScriptCommand> script;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
      Fail("cannot read the script " + options.script);
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!engine::ScriptParser::Parse(text.str(), options.script, script, error)) {
      Fail(error);
      return 2;
    }
  }

  const char* assets = std::getenv("ZOBRIN_ASSETS");
  if (!assets || !*assets) engine::Assets::SetRoot(ZOBRIN_APP_ASSETS);

  engine::SdlBackend::Options backendOptions;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  backendOptions.offscreen = options.headless;
  if (!options.headless && !engine::SdlBackend::DisplayAvailable()) {
    engine::Log::Warning("No display found: drawing offscreen");
    backendOptions.offscreen = true;
  }
  backendOptions.dataPath = options.dataDir;
  backendOptions.editor = options.editor;
  backendOptions.hostPacesFrames = HostPacesFrames();

  // Everything the frames use lives here, not on this stack: in the browser the frames run after
  // this function has returned.
  struct Run {
    AppOptions options;
    std::chrono::steady_clock::time_point processStart;
    std::unique_ptr<engine::SdlBackend> backend;
    long long frames = 0;
    bool firstShown = false;
    bool more = true;
    int status = 0;

    bool Frame() {
      bool going = backend->RunFrame(options.fixedDt);
      ++frames;
      if (!firstShown && backend->PresentedFrames() > 0) {
        firstShown = true;
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
        engine::Log::Debug("First frame presented " + std::to_string(ms) + " ms after start");
      }
      return going;
    }
  };
  auto run = std::make_shared<Run>();
  run->options = options;
  run->processStart = processStart;
  run->backend = std::make_unique<engine::SdlBackend>(backendOptions);
  if (!run->backend->Ok()) {
    Fail("cannot start: " + run->backend->Error());
    return 1;
  }

  Scenes::PrepareRun(options);
  Scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());

  bool quit = engine::Application::IsQuitRequested();
  if (!options.script.empty()) {
    engine::ScriptRunner runner([run] { return run->Frame(); });
    engine::ScriptRunner::Result result = runner.Run(script, options.script);
    if (result.exitCode != 0) {
      Fail(result.message);
      run->status = result.exitCode;
    }
    quit = engine::Application::IsQuitRequested();
  }
  // Without --frames a plain run lasts until the app quits, a scripted one ends with the script.
  run->more = run->status == 0 && !quit && (options.frames >= 0 || options.script.empty());
  auto frame = [run] {
    const AppOptions& o = run->options;
    if (!run->more || Scenes::IsRunDone() || (o.frames >= 0 && run->frames >= o.frames)) return false;
    run->more = run->Frame();
    return true;
  };
  auto finish = [run] {
    Scenes::FinishRun();
    const AppOptions& o = run->options;
    if (!o.screenshot.empty() && !engine::Application::CaptureScreenshot(o.screenshot)) {
      Fail("cannot save the screenshot " + o.screenshot);
      if (run->status == 0) run->status = 1;
    }
    if (!o.dump.empty()) {
      std::string error;
      if (!engine::StateDump::Write(o.dump, error)) {
        Fail(error);
        if (run->status == 0) run->status = 1;
      }
    }
    run->backend.reset();
    return run->status;
  };
  return RunFrameLoop(std::move(frame), std::move(finish));
}

}  // namespace app
