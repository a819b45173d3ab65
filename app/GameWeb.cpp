// The game's side of the web page that needs the game itself (web build only).
#include <emscripten/emscripten.h>

#include "engine/Engine.hpp"
#include "src/game/Game.hpp"

extern "C" {

// 1 while a game is being played: the page keeps the screen on then (Screen Wake Lock) and lets
// it sleep again in the menu, on the revive offer and the results, and while the game is paused.
EMSCRIPTEN_KEEPALIVE int zobrin_web_keeps_awake() {
  if (engine::Engine::IsPaused()) return 0;
  const ::Game::Game* game = ::Game::Game::Find();
  return game && !game->IsGameOver() ? 1 : 0;
}

}  // extern "C"
