/*
 * Computes the sprite's world rectangle from position, scale and pivot, using the absolute scale
 * so that negative factors still give positive sides.
 */
#include "engine/render/SpriteRenderer.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"

namespace engine {

Rect SpriteRenderer::WorldRect() const {
  if (!sprite) return {};
  const Transform& t = GetTransform();
  Vector3 p = t.Position();
  Vector3 s = t.LossyScale();
  Vector2 size = sprite->WorldSize();
  float w = size.x * std::fabs(s.x);
  float h = size.y * std::fabs(s.y);
  return {p.x - w * sprite->pivot.x, p.y - h * sprite->pivot.y, w, h};
}

}  // namespace engine
