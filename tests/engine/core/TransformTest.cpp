/*
 * Checks how a child's world position, rotation and mirroring are worked out from its own local
 * values and its parent's. Each test builds one parent and one child, changes one side and reads
 * the result from the other.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace {

class TransformTest : public testing_support::EngineTest {};

TEST_F(TransformTest, ChildWorldPositionFollowsParentPositionScaleAndMirror) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform().SetLocalPosition({1, 2, 0});
  parent->GetTransform().SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("child", parent);
  child->GetTransform().SetLocalPosition({1, 1, 0});
  // Parent position plus scale times local position: 1 + 2 * 1 = 3 and 2 + 2 * 1 = 4.
  EXPECT_EQ(child->GetTransform().Position(), (Vector3{3, 4, 0}));

  // A half turn about Y flips the child's x offset, giving 1 - 2 = -1, and leaves y alone.
  parent->GetTransform().SetRotationY(180);
  Vector3 p = child->GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, -1);
  EXPECT_FLOAT_EQ(p.y, 4);
  EXPECT_TRUE(child->GetTransform().IsMirrored());

  child->GetTransform().SetPosition({5, 6, 0});
  Vector3 q = child->GetTransform().Position();
  EXPECT_FLOAT_EQ(q.x, 5);
  EXPECT_FLOAT_EQ(q.y, 6);
}

TEST_F(TransformTest, WorldRotationCombinesAndSettingItIsRelativeToTheParent) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform().SetRotationY(180);
  GameObject* child = GameObject::Create("child", parent);
  child->GetTransform().SetRotationY(0);
  // World 0 less the parent's 180.
  EXPECT_FLOAT_EQ(child->GetTransform().LocalRotationY(), -180);
  EXPECT_FALSE(child->GetTransform().IsMirrored());
}

}  // namespace
