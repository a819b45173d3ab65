#pragma once
#include "engine/core/Math.hpp"

namespace engine {

class GameObject;

// Position in world units, a rotation about the up (y) axis in degrees (180 mirrors the art
// horizontally) and a scale, relative to the parent object.
class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}

  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  float LocalRotationY() const { return _localRotationY; }
  void SetLocalRotationY(float degrees) { _localRotationY = degrees; }
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  float RotationY() const;
  void SetRotationY(float worldDegrees);
  Vector3 LossyScale() const;

  // A point in this transform's local space, in world space.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // True when the world rotation mirrors the art (cos of the angle is negative).
  bool IsMirrored() const;

  const Transform* Parent() const;

 private:
  friend class GameObject;
  GameObject* _owner;
  Vector3 _localPosition{};
  float _localRotationY = 0;
  Vector3 _localScale = Vector3::One();
};

}  // namespace engine
