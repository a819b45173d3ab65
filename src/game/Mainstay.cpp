/*
 * Holds the stem as a list ordered from bottom to top, so that a segment's index is also its row.
 * Grow fills the list; MoveDown takes one off the front and adds one at the back, which keeps its
 * length and lets IsHitObstacle read a fixed index. Grow has to run before both, as neither checks
 * for an empty list, and SetSprites before Grow, as segments are copied from the templates.
 */
#include "src/game/Mainstay.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"
#include "src/game/Segment.hpp"

namespace Game {

using Constants::CGame;

namespace {

// The character's row: as many rows below it as above.
constexpr int CharacterRow = CGame::UpperSegmentsCount;
constexpr float TopRowY = CGame::UpperSegmentsCount * CGame::SegmentHeightUnits;

void SetTemplateSprite(engine::GameObject* prefab, engine::SpriteRef sprite) {
  prefab->GetComponent<engine::SpriteRenderer>()->sprite = std::move(sprite);
}

}  // namespace

Mainstay* Mainstay::Find() {
  engine::GameObject* object = engine::GameObject::FindWithTag(Constants::CTag::Mainstay);
  return object ? object->GetComponent<Mainstay>() : nullptr;
}

void Mainstay::Grow() {
  // With 7 rows above the middle, the loop ends on i = 7, an odd row that may block, so the first
  // row MoveDown adds must be empty.
  _isToCreateEmpty = true;
  for (engine::GameObject* segment : _segments) engine::GameObject::Destroy(segment);
  _segments = {};
  // Every other row is empty, the character's row included, so no two neighbours both block.
  for (int i = -CGame::UpperSegmentsCount; i <= CGame::UpperSegmentsCount; ++i)
    GrowSegment(i % 2 == 0, static_cast<float>(i) * CGame::SegmentHeightUnits);
}

void Mainstay::MoveDown() {
  engine::GameObject::Destroy(_segments.front());
  _segments.erase(_segments.begin());
  for (engine::GameObject* segment : _segments) {
    engine::Transform& t = segment->GetTransform();
    engine::Vector3 p = t.LocalPosition();
    p.y -= CGame::SegmentHeightUnits;
    t.SetLocalPosition(p);
  }
  GrowSegment(_isToCreateEmpty, TopRowY);
  _isToCreateEmpty = !_isToCreateEmpty;
}

bool Mainstay::IsHitObstacle(const std::string& side) const {
  // Index 7 of 0 to 14 is the row at height 0. An empty segment holds None, which matches neither
  // side.
  return _segments[CharacterRow]->GetComponent<Segment>()->obstaclePosition == side;
}

void Mainstay::SetSprites(engine::SpriteRef segmentSprite, engine::SpriteRef segmentLeftSprite,
                          engine::SpriteRef segmentRightSprite) {
  SetTemplateSprite(emptyPrefab, std::move(segmentSprite));
  SetTemplateSprite(leftPrefab, std::move(segmentLeftSprite));
  SetTemplateSprite(rightPrefab, std::move(segmentRightSprite));
}

void Mainstay::GrowSegment(bool empty, float positionY) {
  engine::GameObject* prefab = empty ? emptyPrefab : GetRandomSegmentPrefab();
  engine::GameObject* segment = engine::GameObject::Instantiate(prefab, &GetGameObject());
  segment->GetTransform().SetLocalPosition({0, positionY, 0});
  _segments.push_back(segment);
}

engine::GameObject* Mainstay::GetRandomSegmentPrefab() {
  const int r = engine::Random::Between(0, 99);
  engine::GameObject* prefab = nullptr;
  const std::string* side = nullptr;
  // 47 still gives left, 48 to 95 right, and 96 or more no obstacle, so a row meant to block can
  // be empty too.
  if (r <= 47) {
    prefab = leftPrefab;
    side = &CGame::Left;
  } else if (r <= 95) {
    prefab = rightPrefab;
    side = &CGame::Right;
  } else {
    prefab = emptyPrefab;
    side = &CGame::None;
  }
  // The copy made from the template carries this side.
  prefab->GetComponent<Segment>()->obstaclePosition = *side;
  return prefab;
}

}  // namespace Game
