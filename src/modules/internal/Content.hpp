#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Sprite.hpp"
#include "src/modules/IContent.hpp"

namespace Modules::Internal {

// The visual themes of the play scene: which one the player chose (stored under "CONTENT"),
// what each costs in lifetime score, and their sprites. The first component survives scene
// loads; later copies go.
class Content final : public engine::Component, public IContent {
 public:
  // Set in the scene: the two covers, then six play-scene sprites per theme.
  engine::SpriteRef field;
  engine::SpriteRef desert;
  engine::SpriteRef fieldBackgroundSprite;
  engine::SpriteRef fieldSunSprite;
  engine::SpriteRef fieldBottomThreatSprite;
  engine::SpriteRef fieldSegmentSprite;
  engine::SpriteRef fieldSegmentLeftSprite;
  engine::SpriteRef fieldSegmentRightSprite;
  engine::SpriteRef desertBackgroundSprite;
  engine::SpriteRef desertSunSprite;
  engine::SpriteRef desertBottomThreatSprite;
  engine::SpriteRef desertSegmentSprite;
  engine::SpriteRef desertSegmentLeftSprite;
  engine::SpriteRef desertSegmentRightSprite;

  // The registered component; nothing before it exists.
  static Content* Instance();

  void SaveSelectedContentNumber(int contentNumber) override;
  int GetLastSelectedContentNumber() override;
  engine::SpriteRef GetContentCoverSprite(int contentNumber) override;
  bool IsContentLast(int contentNumber) override;
  bool IsContentFirst(int contentNumber) override;
  int GetScoreToUnlock(int contentNumber) override;
  // Background, sun, bottom threat, segment, segment left, segment right; a new array each call.
  std::vector<engine::SpriteRef> GetGameContent() override;

  void Awake() override;

 private:
  static constexpr int DesertScoreToUnlock = 400;

  static inline engine::Ref<Content> _instance;
};

}  // namespace Modules::Internal
