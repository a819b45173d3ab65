#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.hpp"
#include "app/RunHooks.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/DataFolderLock.hpp"
#include "engine/prefs/PlayerPrefs.hpp"

namespace app {

class ScriptFeed;

// One run of the app, in the three steps the frame loop drives: Start up to the first loop
// frame, Frame for each, Finish after the last. Everything the frames use lives here, not on a
// caller's stack: in the browser the frames run after the call that started them has returned.
class AppRun {
 public:
  AppRun(const AppOptions& options, RunHooks hooks, std::chrono::steady_clock::time_point processStart);

  // The backend, the data folder, the first scene and the frames of the script. False when the
  // run ends here, before any frame loop and without Finish (Status says how).
  bool Start();
  // One frame of the loop; false once the run is over (the app quit, the frames or games asked
  // for are done, or a script failed).
  bool Frame();
  // The screenshot and the dump asked for, then the backend goes. Returns the exit status.
  int Finish();

  int Status() const { return _status; }
  // Another copy may use the data folder from now on.
  void ReleaseFolderLock() { _folderLock.reset(); }

 private:
  bool OpenBackend();
  bool LockDataFolder();
  void RunScript(ScriptFeed& feed, std::string& feedError);
  // One frame, of the script or of the loop.
  bool Step();

  AppOptions _options;
  RunHooks _hooks;
  std::chrono::steady_clock::time_point _processStart;
  std::unique_ptr<engine::SdlBackend> _backend;
  std::optional<engine::DataFolderLock> _folderLock;
  // What the start stores (a first launch: several values) is committed in one flush, once the
  // first frame is on screen.
  std::optional<engine::PlayerPrefs::Batch> _startWrites;
  float _fixedDt = -1.0f;
  bool _fastAutoplay = false;
  long long _frames = 0;
  bool _firstShown = false;
  bool _more = true;
  int _status = 0;
};

}  // namespace app
