#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "src/modules/IEvents.hpp"
#include "src/modules/ISharer.hpp"

namespace Modules::Internal {

// Shares the score (with the results screenshot when there is one) and the game's invitation
// through the Android chooser, and knows whether the player picked a target app for the last
// share. From SDK level 22 on a share counts once the chooser reports the pick; before that,
// at once.
class Sharer final : public ISharer {
 public:
  static Sharer* Instance();
  // Removes the score screenshot an older version kept at the top of the data folder, before
  // the screenshot moved to the shared folder: nothing reads that copy any more. Only that one
  // regular file; nothing else, not even a link or a folder of that name. For the start of a run.
  static void RemoveOldScreenshot();

  void ShareScore() override;
  void ShareGame() override;
  bool IsSharedSuccessfully() override;
  void OnShareAppChosen() override;

 private:
  Sharer();
  static std::string GetScreenshotsPath();
  static void Share(const std::string& body, const std::optional<std::string>& filePath, const std::string& mimeType,
                    const std::string& chooserTitle);

  static inline std::mutex LockObject;
  static inline std::atomic<Sharer*> _instance{nullptr};

  bool _isLastShareGame = false;
  bool _isLastShareScore = false;
  bool _isShareAppChosen = false;
  IEvents* const _events;
};

}  // namespace Modules::Internal
