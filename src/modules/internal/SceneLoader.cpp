/*
 * Loads the menu or the play scene and notes the scene each switch is taken to leave, which is how
 * IsComeFromGame gets its answer.
 */
#include "src/modules/internal/SceneLoader.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/PlainService.hpp"

namespace Modules::Internal {

using Constants::CGame;
using Constants::CKey;
using engine::PlayerPrefs;

SceneLoader* SceneLoader::Instance() {
  return CreateSingleInstance(_instance, LockObject, [] { return new SceneLoader(); });
}

SceneLoader::SceneLoader() {
  // A new process (or an app restart under the test harness) starts in the menu.
  _sceneBefore = CGame::SceneMenu;
  // Nothing stored counts as 0, so the first launch gives 1, and a stored 4 becomes 5.
  _launches = PlayerPrefs::GetInt(CKey::Launches, 0) + 1;
  PlayerPrefs::SetInt(CKey::Launches, _launches);
  engine::Log::Debug("Launches: " + std::to_string(_launches));
}

void SceneLoader::LoadMenu() {
  engine::SceneManager::LoadScene(CGame::SceneMenu);
  // The scene left is inferred from the target, not asked of the engine: loading the menu counts
  // as coming from the game.
  _sceneBefore = CGame::SceneGame;
}

void SceneLoader::LoadGame() {
  engine::SceneManager::LoadScene(CGame::SceneGame);
  _sceneBefore = CGame::SceneMenu;
}

int SceneLoader::GetLaunchesCount() { return _launches; }

bool SceneLoader::IsComeFromGame() { return _sceneBefore == CGame::SceneGame; }

}  // namespace Modules::Internal
