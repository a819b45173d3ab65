/*
 * Ties each scene name to the static function that builds it, so scenes can be loaded by name, and
 * picks the menu as the start.
 */
#include "src/scenes/Scenes.hpp"

#include "engine/core/SceneManager.hpp"
#include "src/constants/CGame.hpp"
#include "src/scenes/GameScene.hpp"
#include "src/scenes/MenuScene.hpp"

namespace Scenes {

void RegisterGameScenes() {
  engine::SceneManager::RegisterScene(Constants::CGame::SceneMenu, &MenuScene::Build);
  engine::SceneManager::RegisterScene(Constants::CGame::SceneGame, &GameScene::Build);
}

const std::string& FirstSceneName() { return Constants::CGame::SceneMenu; }

}  // namespace Scenes
