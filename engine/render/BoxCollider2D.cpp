/*
 * Tests a world point against an axis-aligned rectangle; the object's rotation is not considered,
 * and edges count as inside.
 */
#include "engine/render/BoxCollider2D.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"

namespace engine {

bool BoxCollider2D::ContainsWorldPoint(Vector2 world) const {
  const Transform& t = GetTransform();
  Vector3 p = t.Position();
  Vector3 s = t.LossyScale();
  // Mirrored objects have a negative scale, which must not make the extents negative.
  float w = size.x * std::fabs(s.x);
  float h = size.y * std::fabs(s.y);
  float cx = p.x + offset.x * s.x;
  float cy = p.y + offset.y * s.y;
  return std::fabs(world.x - cx) <= w * 0.5f && std::fabs(world.y - cy) <= h * 0.5f;
}

}  // namespace engine
