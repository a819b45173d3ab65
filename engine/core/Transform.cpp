/*
 * Converts points, rotations and scales between an object's local space and the world by walking
 * up the parent chain. The local values are the stored state; world getters compute from them on
 * each call, so moving a parent moves its children. World setters convert back and store a local
 * value.
 */
#include "engine/core/Transform.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.hpp"

namespace engine {
namespace {

// Rotation about the up axis maps (x, y, z) to (x cos + z sin, y, -x sin + z cos).
Vector3 RotateY(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  double r = degrees * std::numbers::pi / 180.0;
  float c = static_cast<float>(std::cos(r));
  float s = static_cast<float>(std::sin(r));
  // Snap the exact quarter turns so a mirrored object sits exactly at -x.
  if (std::fabs(c) < 1e-6f) c = 0;
  // At 180 degrees sin comes out near 1.2e-16; as 0 it takes (2, 0, 0) to x = -2 with z exactly 0.
  if (std::fabs(s) < 1e-6f) s = 0;
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

Vector3 Mul(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vector3 Div(Vector3 a, Vector3 b) {
  // A zero scale has no inverse, so that axis gives 0 instead of a division by zero.
  return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

}  // namespace

const Transform* Transform::Parent() const {
  return _owner && _owner->Parent() ? &_owner->Parent()->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = RotateY(Mul(local, _localScale), _localRotationY) + _localPosition;
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order: parent first, then position, rotation and scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* parent = Parent();
  Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
  return Div(RotateY(p - _localPosition, -_localRotationY), _localScale);
}

Vector3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* parent = Parent();
  _localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

float Transform::RotationY() const {
  const Transform* parent = Parent();
  return parent ? parent->RotationY() + _localRotationY : _localRotationY;
}

void Transform::SetRotationY(float worldDegrees) {
  const Transform* parent = Parent();
  _localRotationY = parent ? worldDegrees - parent->RotationY() : worldDegrees;
}

Vector3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? Mul(parent->LossyScale(), _localScale) : _localScale;
}

bool Transform::IsMirrored() const {
  double r = RotationY() * std::numbers::pi / 180.0;
  // 180 gives -1 and mirrors; the margin keeps 270, whose cosine rounds to about -1.8e-16,
  // unmirrored.
  return std::cos(r) < -1e-6;
}

}  // namespace engine
