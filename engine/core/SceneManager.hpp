#pragma once
#include <functional>
#include <string>

namespace engine {

// Scenes are builder functions registered by name. Loading one (single mode) replaces every
// object that was not marked to survive scene loads.
class SceneManager {
 public:
  using Builder = std::function<void()>;

  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);
  // Requests a load; it happens at the end of the current frame. The last request wins.
  static void LoadScene(const std::string& name);
  // Loads at once (app start and tests).
  static void LoadSceneNow(const std::string& name);
  static const std::string& ActiveSceneName();
  static bool IsLoadPending();
  // Called by the frame step.
  static void ApplyPendingLoad();
  // Forgets the active scene and any pending load (registrations stay).
  static void Reset();
  static int LoadCount();
};

}  // namespace engine
