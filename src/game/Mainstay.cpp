#include "src/game/Mainstay.hpp"

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"
#include "src/game/Segment.hpp"
#include "src/game/StemRows.hpp"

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
Mainstay::Mainstay() : _rows(engine::Random::NextSeed()) {}

void Mainstay::Grow() {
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
  const std::string& side = DrawRowSide(_rows);
  engine::GameObject* prefab = side == CGame::Left ? leftPrefab : side == CGame::Right ? rightPrefab : emptyPrefab;
  // The copy made from the template carries this side.
  prefab->GetComponent<Segment>()->obstaclePosition = side;
  return prefab;
}

}  // namespace Game
