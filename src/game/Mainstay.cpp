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

// Until a game seeds it, from the shared generator (which --seed and tests can seed).
Mainstay::Mainstay() : _stem(engine::Random::NextSeed()) {}

void Mainstay::Grow() {
  for (engine::GameObject* segment : _segments) engine::GameObject::Destroy(segment);
  _segments = {};
  _stem.Grow();
  for (int i = 0; i < Stem::RowCount; ++i)
    GrowSegment(_stem.Side(i), static_cast<float>(i - CharacterRow) * CGame::SegmentHeightUnits);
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
  _stem.MoveDown();
  GrowSegment(_stem.Top(), TopRowY);
}

// The segment's own side: the same as the stem's in a game, and what tests and tools set.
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

void Mainstay::GrowSegment(const std::string& side, float positionY) {
  engine::GameObject* prefab = side == CGame::Left ? leftPrefab : side == CGame::Right ? rightPrefab : emptyPrefab;
  // The copy made from the template carries this side.
  prefab->GetComponent<Segment>()->obstaclePosition = side;
  engine::GameObject* segment = engine::GameObject::Instantiate(prefab, &GetGameObject());
  segment->GetTransform().SetLocalPosition({0, positionY, 0});
  _segments.push_back(segment);
}

}  // namespace Game
