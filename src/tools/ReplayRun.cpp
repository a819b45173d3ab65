/*
 * Drives the playback of one recorded game across scene loads and judges the result. Each scene's
 * component is a new object, so the run's progress lives in one static state that they share. The
 * first Start finds no game and loads the play scene, the next one hands over the replay, and a
 * callback records the outcome. Update then ends the run, after a short hold unless it is a fast
 * one.
 */
#include "src/tools/ReplayRun.hpp"

#include <cstdio>

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "src/constants/CGame.hpp"
#include "src/game/Game.hpp"

namespace Tools {

// `ended` means the game has played the replay out; `done` means the run is over, which comes
// after the hold, or at once when the file did not load. `matched` and `score` have meaning only
// once `ended` is set.
struct ReplayRun::State {
  bool enabled = false;
  bool inApp = false;
  bool fast = false;
  bool ended = false;
  bool done = false;
  bool matched = false;
  int score = 0;
  std::string error;
  std::string path;
  Game::Replay replay;
};

namespace {
// In a window the last frame stays this long before the run ends.
constexpr float HoldSeconds = 1.5f;
}  // namespace

ReplayRun::State& ReplayRun::Current() {
  static State state;
  return state;
}

void ReplayRun::Enable(const std::string& path, bool asFastAsPossible) {
  State& s = Current();
  s = State{};
  s.enabled = true;
  s.fast = asFastAsPossible;
  s.path = path;
  // With `done` set, Start and Update do nothing, and Finish finds the reason in `error`.
  if (!Game::Replay::Load(path, s.replay, s.error)) s.done = true;
}

bool ReplayRun::WatchInApp(const std::string& path, std::string& error) {
  // Loaded into a local first, so that a bad file leaves the current state untouched.
  Game::Replay replay;
  if (!Game::Replay::Load(path, replay, error)) return false;
  State& s = Current();
  s = State{};
  s.enabled = true;
  s.inApp = true;
  s.path = path;
  s.replay = std::move(replay);
  engine::SceneManager::LoadScene(Constants::CGame::SceneGame);
  return true;
}

bool ReplayRun::IsEnabled() { return Current().enabled; }
// A replay watched inside the game never counts as done here, so its end does not look like the
// end of a command-line run.
bool ReplayRun::IsDone() { return Current().done && !Current().inApp; }

int ReplayRun::Finish() {
  State& s = Current();
  // The order of the checks matters: a failed load also leaves `ended` false, and a run cut short
  // leaves `matched` false, so the earliest cause is reported.
  if (!s.error.empty()) {
    std::fprintf(stderr, "zobrin: %s\n", s.error.c_str());
    return 2;
  }
  if (!s.ended) {
    std::fprintf(stderr, "zobrin: %s: the run ended before the replay did\n", s.path.c_str());
    return 2;
  }
  if (!s.matched) {
    std::fprintf(stderr, "zobrin: %s: the replay does not play out as recorded (score %d, recorded %d)\n",
                 s.path.c_str(), s.score, s.replay.score);
    return 2;
  }
  std::printf("%s\n", s.replay.SummaryJson().c_str());
  return 0;
}

void ReplayRun::Start() {
  State& s = Current();
  if (s.done) return;
  ::Game::Game* game = ::Game::Game::Find();
  // The menu scene comes first, for the services it sets up; the play scene right after it.
  if (!game) {
    engine::SceneManager::LoadScene(Constants::CGame::SceneGame);
    return;
  }
  game->Watch(s.replay, s.fast ? 0.0f : 1.0f, [game] {
    State& state = Current();
    state.ended = true;
    state.matched = game->WatchMatched();
    state.score = game->WatchedScore();
  });
}

void ReplayRun::Update() {
  State& s = Current();
  if (!s.ended || s.done) return;
  _hold += engine::Time::DeltaTime();
  if (!s.fast && _hold < HoldSeconds) {
    // Asks for a frame when the rest of the hold is over: with 0.5 s passed, in 1.0 s.
    engine::FrameSchedule::RequestIn(HoldSeconds - _hold);
    return;
  }
  s.done = true;
  if (s.inApp) {
    // Back to the game as it was before the file was opened.
    s.enabled = false;
    engine::SceneManager::LoadScene(Constants::CGame::SceneMenu);
  }
}

}  // namespace Tools
