/*
 * Switches between the menu and game scenes and tells how the current one was reached.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;
  virtual void LoadMenu() = 0;
  virtual void LoadGame() = 0;
  virtual int GetLaunchesCount() = 0;
  virtual bool IsComeFromGame() = 0;
};

}  // namespace Modules
