#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "src/game/Replay.hpp"

namespace Tools {

// A run of the app that plays one replay file (--replay, --verify-replay): in the menu scene
// this component goes on to the play scene at once, there it hands the replay to the game once
// the game is set up, and the run is done when the replay has played out.
class ReplayRun : public engine::Component {
 public:
  // Reads the file; a bad one makes the run done at once, with the reason kept for Finish.
  // `asFastAsPossible`: no pacing (verification); otherwise the replay's own pace.
  static void Enable(const std::string& path, bool asFastAsPossible);
  // Plays a replay file inside the running game (a file the player opened in the browser): the
  // play scene loads, the replay plays at its pace, and the menu comes back. False, with the
  // reason, for a bad file (nothing changes then).
  static bool WatchInApp(const std::string& path, std::string& error);
  static bool IsEnabled();
  // A command-line replay run has played out (or could not start).
  static bool IsDone();
  // The exit status of the run: 0 for a replay that played out as recorded, 2 otherwise, after
  // printing its summary line (JSON) or the reason on stderr.
  static int Finish();

  void Start() override;
  void Update() override;

 private:
  struct State;
  static State& Current();
  float _hold = 0;
};

}  // namespace Tools
