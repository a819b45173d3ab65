/*
 * Starts a share of the score or game and hears back through OnShareAppChosen.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules {

class ISharer {
 public:
  virtual ~ISharer() = default;
  virtual void ShareScore() = 0;
  virtual void ShareGame() = 0;
  virtual bool IsSharedSuccessfully() = 0;
  virtual void OnShareAppChosen() = 0;
};

}  // namespace Modules
