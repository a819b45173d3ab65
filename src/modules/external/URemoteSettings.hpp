#pragma once
#include <atomic>
#include <mutex>

#include "src/modules/IRemoteSettings.hpp"

namespace Modules::External {

// The four remotely tuned values, each read from the remote-configuration client on every call
// (no copy is kept here), with its built-in default.
class URemoteSettings final : public IRemoteSettings {
 public:
  static URemoteSettings* Instance();

  int GetAdShowGameOvers() override;
  int GetLaunchesToShowRateGame() override;
  int GetScoreToShowRateGame() override;
  bool ShouldShowShareGameProposal() override;

 private:
  URemoteSettings();

  static inline std::mutex LockObject;
  static inline std::atomic<URemoteSettings*> _instance{nullptr};
};

}  // namespace Modules::External
