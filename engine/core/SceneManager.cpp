/*
 * Keeps scene builders by name and swaps scenes by unloading the old objects and running the new
 * builder. LoadScene leaves a request that ApplyPendingLoad carries out later, while LoadSceneNow
 * does the swap itself. All of it shares the one state in S().
 */
#include "engine/core/SceneManager.hpp"

#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

struct SceneState {
  std::map<std::string, SceneManager::Builder> builders;
  std::string active;
  std::string pending;
  bool hasPending = false;
  int loads = 0;
};

SceneState& S() {
  static SceneState s;
  return s;
}

}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) { return S().builders.count(name) > 0; }

void SceneManager::LoadScene(const std::string& name) {
  S().pending = name;
  S().hasPending = true;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  SceneState& s = S();
  auto it = s.builders.find(name);
  if (it == s.builders.end()) {
    Log::Error("No scene named '" + name + "'");
    return;
  }
  // Destroys already requested finish before the unload. The active name is set before the builder
  // runs, so the builder finds its own scene active.
  World::ProcessDestroys();
  World::UnloadScene(false);
  s.active = name;
  ++s.loads;
  it->second();
  // Copies that destroyed themselves while the scene was built go before anything starts.
  World::ProcessDestroys();
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
bool SceneManager::IsLoadPending() { return S().hasPending; }

void SceneManager::ApplyPendingLoad() {
  SceneState& s = S();
  if (!s.hasPending) return;
  // Cleared before loading, so a LoadScene made by the builder stays pending for the next call.
  s.hasPending = false;
  LoadSceneNow(s.pending);
}

void SceneManager::Reset() {
  S().active.clear();
  S().pending.clear();
  S().hasPending = false;
}

int SceneManager::LoadCount() { return S().loads; }

}  // namespace engine
