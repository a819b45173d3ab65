#include "app/App.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/DataFolderLock.hpp"
#include "engine/core/ExitWatch.hpp"
#include "engine/core/LineReader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/script/ScriptCommands.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"

namespace app {
namespace {

void Fail(const std::string& message) { std::fprintf(stderr, "zobrin: %s\n", message.c_str()); }

// A script's commands one at a time: from a file, read and checked whole before the window
// opens, or from standard input ("-"), each line read when the one before it has run, so a
// program on the other end can look at a dump before it sends the next command.
class ScriptFeed {
 public:
  static constexpr const char* StdinName = "stdin";

  // False, with the reason, when the file cannot be read or holds a bad line.
  bool Open(const std::string& path, std::string& error) {
    _streaming = path == "-";
    _source = _streaming ? StdinName : path;
    if (_streaming || path.empty()) return true;
    return engine::ScriptParser::ParseFile(path, _commands, error);
  }

  // The next command; false at the end, once `stop` holds while waiting for input (the app
  // quits), or on a bad line read from standard input (`error`).
  bool Next(engine::ScriptCommand& cmd, std::string& error, const std::function<bool()>& stop) {
    if (!_streaming) {
      if (_next >= _commands.size()) return false;
      cmd = _commands[_next++];
      return true;
    }
    for (std::string line; _stdin.Next(line, stop);) {
      std::optional<engine::ScriptCommand> parsed;
      if (!engine::ScriptParser::ParseLine(line, ++_lineNo, _source, parsed, error)) return false;
      if (parsed) {
        cmd = std::move(*parsed);
        return true;
      }
    }
    return false;
  }

  const std::string& Source() const { return _source; }

 private:
  bool _streaming = false;
  std::string _source;
  std::vector<engine::ScriptCommand> _commands;
  engine::LineReader _stdin{0};
  size_t _next = 0;
  int _lineNo = 0;
};

}  // namespace

int RunApp(const AppOptions& options, std::chrono::steady_clock::time_point processStart) {
  // A bad script stops the run before a window opens.
  Scenes::RegisterScriptCommands();
  ScriptFeed feed;
  std::string feedError;
  if (!feed.Open(options.script, feedError)) {
    Fail(feedError);
    return 2;
  }
  const bool scripted = !options.script.empty();

  // A player's terminal shows what needs attention, once; --verbose shows the whole story.
  engine::Log::SetStderrLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  engine::Log::SetStderrOnce(!options.verbose);

  const char* assets = std::getenv("ZOBRIN_ASSETS");
  if (!assets || !*assets) engine::Assets::SetRoot(ZOBRIN_APP_ASSETS);

  engine::SdlBackend::Options backendOptions;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  backendOptions.offscreen = options.headless;
  // An offscreen window nobody can see would look like a hang from a terminal over ssh.
  if (!options.headless && !engine::SdlBackend::DisplayAvailable()) {
    Fail("no display to open a window on: set DISPLAY (or WAYLAND_DISPLAY), or pass --headless");
    return 1;
  }
  backendOptions.dataPath = options.dataDir;
  backendOptions.editor = options.editor;
  backendOptions.hostPacesFrames = HostPacesFrames();
  backendOptions.drawListPath = options.drawList;
  backendOptions.audioAfterFirstFrame = true;

  // Everything the frames use lives here, not on this stack: in the browser the frames run after
  // this function has returned.
  struct Run {
    AppOptions options;
    std::chrono::steady_clock::time_point processStart;
    std::unique_ptr<engine::SdlBackend> backend;
    // What the start stores (a first launch: several values) is committed in one flush, once the
    // first frame is on screen.
    std::optional<engine::PlayerPrefs::Batch> startWrites;
    float fixedDt = -1.0f;
    bool fastAutoplay = false;
    long long frames = 0;
    bool firstShown = false;
    bool more = true;
    int status = 0;

    bool Frame() {
      bool going = backend->RunFrame(fixedDt);
      ++frames;
      if (!firstShown && backend->PresentedFrames() > 0) {
        firstShown = true;
        // The moment of the present, not of this line: the frame goes on after it.
        auto now = backend->FirstPresentTime();
        auto ms = std::chrono::duration<double, std::milli>(now - processStart).count();
        // The clock reading lets a bench count from before the process started (library loading).
        auto clock = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
        engine::Log::Debug("First frame presented " + std::to_string(ms) + " ms after start (steady clock " +
                           std::to_string(clock) + " ms)");
        startWrites.reset();
      }
      return going;
    }
  };
  auto state = std::make_shared<Run>();
  state->options = options;
  state->processStart = processStart;
  state->backend = std::make_unique<engine::SdlBackend>(backendOptions);
  if (!state->backend->Ok()) {
    Fail("cannot start: " + state->backend->Error());
    return 1;
  }
  // Before anything reads or writes the store: a second copy on the same folder stops here.
  const std::string& dataFolder = engine::Application::PersistentDataPath();
  engine::DataFolderLock folderLock(dataFolder);
  if (folderLock.GetStatus() == engine::DataFolderLock::Status::InUse) {
    std::string holder = folderLock.Detail().empty() ? "" : " (process " + folderLock.Detail() + ")";
    Fail("the data folder " + dataFolder + " is in use by another copy of the game" + holder +
         "; close that one first, or start this one with --data-dir set to another folder");
    return kExitFolderInUse;
  }
  if (folderLock.GetStatus() == engine::DataFolderLock::Status::Unusable) {
    // Running unguarded would let two copies overwrite each other's totals without a word.
    Fail("cannot lock the data folder: the lock file " + folderLock.FilePath() + " cannot be used (" +
         folderLock.Detail() + "); " + folderLock.Remedy());
    return kExitFolderInUse;
  }
  if (folderLock.GetStatus() == engine::DataFolderLock::Status::Unavailable) {
    engine::Log::Debug("Data folder not locked: " + folderLock.Detail());
  }
  if (folderLock.GetStatus() == engine::DataFolderLock::Status::Held) engine::Application::RemoveStaleTemporaries();

  state->startWrites.emplace();
  Scenes::PrepareRun(options);
  Scenes::RegisterGameScenes();

  // A headless bot run is a measurement, not a show: game time comes from a fixed frame time and
  // only the frames a capture needs are drawn, so it runs as fast as the machine allows.
  state->fastAutoplay = options.headless && options.autoplay && options.script.empty();
  state->fixedDt = state->fastAutoplay && options.fixedDt < 0 ? 1.0f / 60.0f : options.fixedDt;
  state->backend->SetDrawOnlyForCaptures(state->fastAutoplay);

  // A script runs its frames here, before the frame loop takes over.
  engine::ScriptRunner runner([state] { return state->Frame(); });
  engine::ScriptCommand cmd;
  // SIGTERM or SIGINT while the script waits for its next line ends the run.
  auto quitting = [state] { return state->backend->QuitPending(); };
  bool pending = scripted && feed.Next(cmd, feedError, quitting);
  auto run = [&] {
    engine::ScriptRunner::Result result = runner.RunOne(cmd, feed.Source());
    if (result.exitCode != 0) {
      Fail(result.message);
      state->status = result.exitCode;
    }
    pending = state->status == 0 && feed.Next(cmd, feedError, quitting);
  };
  // Setting up stored and remote values at the top of the script happens before the first
  // scene loads, so that the services start from them.
  while (pending && engine::ScriptCommands::IsSetup(cmd)) run();
  if (state->status == 0 && feedError.empty()) engine::SceneManager::LoadSceneNow(Scenes::FirstSceneName());
  while (pending) run();
  if (!feedError.empty()) {
    Fail(feedError);
    state->status = 2;
  }
  bool quit = engine::Application::IsQuitRequested();
  // Without --frames a plain run lasts until the app quits, a scripted one ends with the script.
  state->more = state->status == 0 && !quit && (options.frames >= 0 || !scripted);
  auto frame = [state] {
    const AppOptions& o = state->options;
    if (!state->more || Scenes::IsRunDone() || (o.frames >= 0 && state->frames >= o.frames)) return false;
    state->more = state->Frame();
    return true;
  };
  auto finish = [state] {
    Scenes::FinishRun();
    const AppOptions& o = state->options;
    if (state->fastAutoplay && !o.screenshot.empty()) state->backend->DrawFrame();
    if (!o.screenshot.empty() && !engine::Application::CaptureScreenshot(o.screenshot)) {
      Fail("cannot save the screenshot " + o.screenshot);
      if (state->status == 0) state->status = 1;
    }
    if (!o.dump.empty()) {
      std::string error;
      if (!engine::StateDump::Write(o.dump, error)) {
        Fail(error);
        if (state->status == 0) state->status = 1;
      }
    }
    state->startWrites.reset();
    // A kit worker stuck where nothing interrupts it must not keep a quitting game (SIGTERM
    // included) alive: the store is closed cleanly and the worker left to the process exit.
    engine::ExitWatch::SetStuckHandler([status = state->status] {
      engine::Log::Warning("A background worker did not stop within " +
                           std::to_string(engine::ExitWatch::kWorkerStopWait.count()) +
                           " s; the game ends without it");
      engine::PlayerPrefs::Close();
      std::fflush(nullptr);
      std::_Exit(status);
    });
    // Nothing runs after this but the exit.
    state->backend->SetProcessEndsAfter(true);
    state->backend.reset();
    return state->status;
  };
  return RunFrameLoop(std::move(frame), std::move(finish));
}

}  // namespace app
