#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "src/modules/IRemoteSettings.hpp"

namespace Modules::External {

// The four remotely tuned values, each read from the remote-configuration client on every call
// (no copy is kept here), with its built-in default. A number the game cannot use (a video
// cadence below one game over, a negative threshold) gives the default too, with one warning per
// value seen.
class URemoteSettings final : public IRemoteSettings {
 public:
  static URemoteSettings* Instance();

  int GetAdShowGameOvers() override;
  int GetLaunchesToShowRateGame() override;
  int GetScoreToShowRateGame() override;
  bool ShouldShowShareGameProposal() override;

 private:
  URemoteSettings();
  int AtLeast(const std::string& key, int value, int least, int fallback);

  // The out-of-range value last reported for each key.
  std::map<std::string, int> _reported;

  static inline std::mutex LockObject;
  static inline std::atomic<URemoteSettings*> _instance{nullptr};
};

}  // namespace Modules::External
