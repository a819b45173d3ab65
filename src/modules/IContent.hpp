/*
 * Describes the themes by number, with a cover and an unlock score for each; the store panel steps
 * by one between the first and the last and saves the choice.
 */
#pragma once
#include <string>
#include <vector>
#include "engine/render/Sprite.hpp"

namespace Modules {

class IContent {
 public:
  virtual ~IContent() = default;
  virtual void SaveSelectedContentNumber(int contentNumber) = 0;
  virtual int GetLastSelectedContentNumber() = 0;
  virtual engine::SpriteRef GetContentCoverSprite(int contentNumber) = 0;
  virtual bool IsContentLast(int contentNumber) = 0;
  virtual bool IsContentFirst(int contentNumber) = 0;
  virtual int GetScoreToUnlock(int contentNumber) = 0;
  virtual std::vector<engine::SpriteRef> GetGameContent() = 0;
};

}  // namespace Modules
