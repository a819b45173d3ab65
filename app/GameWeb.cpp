// The game's side of the web page that needs the game itself (web build only).
#include <emscripten/emscripten.h>

#include "engine/Engine.hpp"
#include <string>

#include "engine/core/Log.hpp"
#include "src/game/Game.hpp"
#include "src/tools/ReplayRun.hpp"

extern "C" {

// 1 while a game is being played: the page keeps the screen on then (Screen Wake Lock) and lets
// it sleep again in the menu, on the revive offer and the results, and while the game is paused.
EMSCRIPTEN_KEEPALIVE int zobrin_web_keeps_awake() {
  if (engine::Engine::IsPaused()) return 0;
  const ::Game::Game* game = ::Game::Game::Find();
  return game && !game->IsGameOver() && !game->IsPaused() ? 1 : 0;
}

// The page read a replay file the player picked into the data folder: play it.
EMSCRIPTEN_KEEPALIVE void zobrin_web_watch_replay(const char* path) {
  std::string error;
  if (!Tools::ReplayRun::WatchInApp(path, error)) engine::Log::Warning("Cannot play the replay: " + error);
}

}  // extern "C"
