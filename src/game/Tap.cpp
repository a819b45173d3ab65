/*
 * Turns an editor press on this zone into Game::OnTap with its side.
 */
#include "src/game/Tap.hpp"

#include "engine/core/Application.hpp"
#include "src/game/Game.hpp"

namespace Game {

void Tap::Start() { _game = Game::Find(); }

void Tap::OnMouseDown() {
  if (engine::Application::IsEditor()) _game->OnTap(side);
}

}  // namespace Game
