#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "src/modules/ISceneLoader.hpp"

namespace Modules::Internal {

// Switches between the menu and the play scene, remembers which way the last switch went,
// and counts the launches of the app (once per process, when it is created).
class SceneLoader final : public ISceneLoader {
 public:
  static SceneLoader* Instance();

  void LoadMenu() override;
  void LoadGame() override;
  int GetLaunchesCount() override;
  bool IsComeFromGame() override;

 private:
  SceneLoader();

  static inline std::mutex LockObject;
  static inline std::atomic<SceneLoader*> _instance{nullptr};
  static inline int _launches = 0;
  static inline std::string _sceneBefore;
};

}  // namespace Modules::Internal
