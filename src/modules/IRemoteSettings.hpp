/*
 * Exposes read-only values that tune how often ads and the rate and share proposals appear.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class IRemoteSettings {
 public:
  virtual ~IRemoteSettings() = default;
  virtual int GetAdShowGameOvers() = 0;
  virtual int GetLaunchesToShowRateGame() = 0;
  virtual int GetScoreToShowRateGame() = 0;
  virtual bool ShouldShowShareGameProposal() = 0;
};

}  // namespace Modules
