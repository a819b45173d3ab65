#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/PortableRandom.hpp"
#include "engine/render/Sprite.hpp"
#include "src/game/Stem.hpp"

namespace Game {

// The stem the character clings to: 15 rows of segments, the character's row in the middle.
// It moves down under the character one row per successful move.
class Mainstay : public engine::Component {
 public:
  // Segment templates, each with a SpriteRenderer and a Segment (set in the scene).
  engine::GameObject* emptyPrefab = nullptr;
  engine::GameObject* leftPrefab = nullptr;
  engine::GameObject* rightPrefab = nullptr;

  static Mainstay* Find();

  Mainstay();

  // Where the random rows of the next stems come from: a game's seed, so that the same seed
  // and the same taps give the same stem, on every platform. A revive's new stem goes on with
  // the same rows.
  void SeedRows(std::uint64_t seed) { _stem.Seed(seed); }

  // Destroys the stem and builds a fresh one.
  void Grow();
  // Lowers the stem by one row and adds a row at the top.
  void MoveDown();
  // Whether the character's row carries an obstacle on `side`.
  bool IsHitObstacle(const std::string& side) const;
  // Dresses the templates; segments that already exist keep their sprites.
  void SetSprites(engine::SpriteRef segmentSprite, engine::SpriteRef segmentLeftSprite,
                  engine::SpriteRef segmentRightSprite);

  // The segments from bottom to top (read-only, for tests and tools).
  const std::vector<engine::GameObject*>& Segments() const { return _segments; }

 private:
  void GrowSegment(const std::string& side, float positionY);

  // The rows' sides as the rules draw them; each segment carries its row's.
  Stem _stem;
  // Children of this object; they leave the list when they are destroyed.
  std::vector<engine::GameObject*> _segments;
};

}  // namespace Game
