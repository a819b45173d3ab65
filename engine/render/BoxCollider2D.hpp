#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// A rectangle in world units around the object's position; a press that starts inside it
// calls OnMouseDown on the object's components.
class BoxCollider2D : public Component {
 public:
  Vector2 size{1, 1};
  Vector2 offset{0, 0};
  bool ContainsWorldPoint(Vector2 world) const;
};

}  // namespace engine
