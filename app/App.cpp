#include "app/App.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/GameScenes.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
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
  backendOptions.drawListPath = options.drawList;
  engine::SdlBackend backend(backendOptions);
  if (!backend.Ok()) {
    Fail("cannot start: " + backend.Error());
    return 1;
  }

  // What the start stores (a first launch: several values) is committed in one flush, once the
  // first frame is on screen.
  std::optional<engine::PlayerPrefs::Batch> startWrites;
  startWrites.emplace();
  Scenes::PrepareRun(options);
  Scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());

  long long frames = 0;
  bool firstShown = false;
  auto frame = [&]() {
    bool more = backend.RunFrame(options.fixedDt);
    ++frames;
    if (!firstShown && backend.PresentedFrames() > 0) {
      firstShown = true;
      auto now = std::chrono::steady_clock::now();
      auto ms = std::chrono::duration<double, std::milli>(now - processStart).count();
      // The clock reading lets a bench count from before the process started (library loading).
      auto clock = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
      engine::Log::Debug("First frame presented " + std::to_string(ms) + " ms after start (steady clock " +
                         std::to_string(clock) + " ms)");
      startWrites.reset();
    }
    return more;
  };

  int status = 0;
  bool quit = engine::Application::IsQuitRequested();
  if (!options.script.empty()) {
    engine::ScriptRunner runner(frame);
    engine::ScriptRunner::Result result = runner.Run(script, options.script);
    if (result.exitCode != 0) {
      Fail(result.message);
      status = result.exitCode;
    }
    quit = engine::Application::IsQuitRequested();
  }
  // Without --frames a plain run lasts until the app quits, a scripted one ends with the script.
  bool more = status == 0 && !quit && (options.frames >= 0 || options.script.empty());
  while (more && !Scenes::IsRunDone() && (options.frames < 0 || frames < options.frames)) more = frame();
  Scenes::FinishRun();

  if (!options.screenshot.empty() && !engine::Application::CaptureScreenshot(options.screenshot)) {
    Fail("cannot save the screenshot " + options.screenshot);
    if (status == 0) status = 1;
  }
  if (!options.dump.empty()) {
    std::string error;
    if (!engine::StateDump::Write(options.dump, error)) {
      Fail(error);
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace app
