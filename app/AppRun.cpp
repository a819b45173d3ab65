#include "app/AppRun.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "app/App.hpp"
#include "app/FrameLoop.hpp"
#include "app/ScriptFeed.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/ExitWatch.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/script/ScriptCommands.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"

namespace app {
namespace {

void Fail(const std::string& message) { std::fprintf(stderr, "zobrin: %s\n", message.c_str()); }

}  // namespace

AppRun::AppRun(const AppOptions& options, RunHooks hooks, std::chrono::steady_clock::time_point processStart)
    : _options(options), _hooks(std::move(hooks)), _processStart(processStart) {}

bool AppRun::Start() {
  // A bad script stops the run before a window opens.
  _hooks.registerScriptCommands(_options);
  ScriptFeed feed;
  std::string feedError;
  if (!feed.Open(_options.script, feedError)) {
    Fail(feedError);
    _status = 2;
    return false;
  }

  // A player's terminal shows what needs attention, once; --verbose shows the whole story.
  engine::Log::SetStderrLevel(_options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  engine::Log::SetStderrOnce(!_options.verbose);

  const char* assets = std::getenv("ZOBRIN_ASSETS");
  if (!assets || !*assets) engine::Assets::SetRoot(ZOBRIN_APP_ASSETS);

  if (!OpenBackend() || !LockDataFolder()) return false;

  // The game's commits reach the store file itself once they have been quiet for a moment, off
  // the frame, and an exit after that finds the log already copied.
  engine::PlayerPrefs::SetBackgroundCheckpoints(true);
  _startWrites.emplace();
  _hooks.prepareRun(_options);
  _hooks.registerScenes();

  // A headless bot run is a measurement, not a show: game time comes from a fixed frame time and
  // only the frames a capture needs are drawn, so it runs as fast as the machine allows.
  // A replay checked or played offscreen is the same: no one watches it.
  _fastAutoplay = _options.headless && (_options.autoplay || !_options.replay.empty() || !_options.verifyReplay.empty()) &&
                  _options.script.empty();
  _fixedDt = _fastAutoplay && _options.fixedDt < 0 ? 1.0f / 60.0f : _options.fixedDt;
  _backend->SetDrawOnlyForCaptures(_fastAutoplay);

  RunScript(feed, feedError);
  if (!feedError.empty()) {
    Fail(feedError);
    _status = 2;
  }
  const bool scripted = !_options.script.empty();
  bool quit = engine::Application::IsQuitRequested();
  // Without --frames a plain run lasts until the app quits, a scripted one ends with the script.
  _more = _status == 0 && !quit && (_options.frames >= 0 || !scripted);
  return true;
}

bool AppRun::OpenBackend() {
  engine::SdlBackend::Options backendOptions;
  backendOptions.width = _options.width;
  backendOptions.height = _options.height;
  backendOptions.offscreen = _options.headless;
  // An offscreen window nobody can see would look like a hang from a terminal over ssh.
  if (!_options.headless && !engine::SdlBackend::DisplayAvailable()) {
    Fail("no display to open a window on: set DISPLAY (or WAYLAND_DISPLAY), or pass --headless");
    _status = 1;
    return false;
  }
  backendOptions.dataPath = _options.dataDir;
  backendOptions.editor = _options.editor;
  backendOptions.hostPacesFrames = HostPacesFrames();
  backendOptions.drawListPath = _options.drawList;
  backendOptions.audioAfterFirstFrame = true;
  _backend = std::make_unique<engine::SdlBackend>(backendOptions);
  if (!_backend->Ok()) {
    Fail("cannot start: " + _backend->Error());
    _status = 1;
    return false;
  }
  return true;
}

// Before anything reads or writes the store: a second copy on the same folder stops here.
bool AppRun::LockDataFolder() {
  const std::string& dataFolder = engine::Application::PersistentDataPath();
  const engine::DataFolderLock& lock = _folderLock.emplace(dataFolder);
  if (lock.GetStatus() == engine::DataFolderLock::Status::InUse) {
    std::string holder = lock.Detail().empty() ? "" : " (process " + lock.Detail() + ")";
    Fail("the data folder " + dataFolder + " is in use by another copy of the game" + holder +
         "; close that one first, or start this one with --data-dir set to another folder");
    _status = kExitFolderInUse;
    return false;
  }
  if (lock.GetStatus() == engine::DataFolderLock::Status::Unusable) {
    // Running unguarded would let two copies overwrite each other's totals without a word.
    Fail("cannot lock the data folder: the lock file " + lock.FilePath() + " cannot be used (" + lock.Detail() + "); " +
         lock.Remedy());
    _status = kExitFolderInUse;
    return false;
  }
  if (lock.GetStatus() == engine::DataFolderLock::Status::Unavailable) {
    engine::Log::Debug("Data folder not locked: " + lock.Detail());
  }
  if (lock.GetStatus() == engine::DataFolderLock::Status::Held) engine::Application::RemoveStaleTemporaries();
  return true;
}

// A script runs its frames here, before the frame loop takes over.
void AppRun::RunScript(ScriptFeed& feed, std::string& feedError) {
  engine::ScriptRunner runner([this] { return Step(); });
  engine::ScriptCommand cmd;
  // SIGTERM or SIGINT while the script waits for its next line ends the run.
  auto quitting = [this] { return _backend->QuitPending(); };
  bool pending = !_options.script.empty() && feed.Next(cmd, feedError, quitting);
  auto run = [&] {
    engine::ScriptRunner::Result result = runner.RunOne(cmd, feed.Source());
    if (result.exitCode != 0) {
      Fail(result.message);
      _status = result.exitCode;
    }
    pending = _status == 0 && feed.Next(cmd, feedError, quitting);
  };
  // Setting up stored and remote values at the top of the script happens before the first
  // scene loads, so that the services start from them.
  while (pending && engine::ScriptCommands::IsSetup(cmd)) run();
  if (_status == 0 && feedError.empty()) engine::SceneManager::LoadSceneNow(_hooks.firstScene);
  while (pending) run();
}

bool AppRun::Step() {
  bool going = _backend->RunFrame(_fixedDt);
  ++_frames;
  // A drawn run with a fixed frame time passes game time in milliseconds: a stand-in player's
  // pause is let pass in real time too, between frames (no frame's time, the same games). A
  // fast headless run is a measurement of the game alone and waits for nothing.
  if (!_fastAutoplay) {
    if (const double owed = _hooks.takeWallTimeOwed(); owed > 0)
      std::this_thread::sleep_for(std::chrono::duration<double>(owed));
  }
  if (!_firstShown && _backend->PresentedFrames() > 0) {
    _firstShown = true;
    // The moment of the present, not of this line: the frame goes on after it.
    auto now = _backend->FirstPresentTime();
    auto ms = std::chrono::duration<double, std::milli>(now - _processStart).count();
    // The clock reading lets a bench count from before the process started (library loading).
    auto clock = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
    engine::Log::Debug("First frame presented " + std::to_string(ms) + " ms after start (steady clock " +
                       std::to_string(clock) + " ms)");
    _startWrites.reset();
  }
  return going;
}

bool AppRun::Frame() {
  if (!_more || _hooks.isRunDone() || (_options.frames >= 0 && _frames >= _options.frames)) return false;
  _more = Step();
  return true;
}

int AppRun::Finish() {
  const int runStatus = _hooks.finishRun();
  if (_status == 0) _status = runStatus;
  if (_fastAutoplay && !_options.screenshot.empty()) _backend->DrawFrame();
  if (!_options.screenshot.empty() && !engine::Application::CaptureScreenshot(_options.screenshot)) {
    Fail("cannot save the screenshot " + _options.screenshot);
    if (_status == 0) _status = 1;
  }
  if (!_options.dump.empty()) {
    std::string error;
    if (!engine::StateDump::Write(_options.dump, error)) {
      Fail(error);
      if (_status == 0) _status = 1;
    }
  }
  _startWrites.reset();
  // A kit worker stuck where nothing interrupts it must not keep a quitting game (SIGTERM
  // included) alive: the store is closed cleanly and the worker left to the process exit.
  engine::ExitWatch::SetStuckHandler([status = _status] {
    engine::Log::Warning("A background worker did not stop within " +
                         std::to_string(engine::ExitWatch::kWorkerStopWait.count()) + " s; the game ends without it");
    engine::PlayerPrefs::Close();
    std::fflush(nullptr);
    std::_Exit(status);
  });
  // Nothing runs after this but the exit.
  _backend->SetProcessEndsAfter(true);
  _backend.reset();
  return _status;
}

}  // namespace app
