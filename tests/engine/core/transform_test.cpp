/*
 * Checks how a transform's world values follow from its parents, and what changing the parent
 * keeps, refuses or switches off. Each test builds a small tree in a test world, changes it and
 * compares world values with local ones.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

using testing_support::TestWorld;

namespace {

// Compares with a tolerance, since turning through a quaternion or matrix leaves small rounding
// errors.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    TestWorld t;
    engine::GameObject* parent = t->CreateGameObject("parent");
    engine::GameObject* child = t->CreateGameObject("child", parent);
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // Turned 90 degrees about y, +z becomes +x; scaled by 2.
    ExpectNear(child->transform().Position(), {3, 2, 3});
    // Forward stays one unit long although the parent scales by 2.
    ExpectNear(child->transform().Forward(), {1, 0, 0});
    ExpectNear(child->transform().InverseTransformPoint(child->transform().Position()), {0, 0, 0});
    parent->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().Position(), {2, 0, 0}); // a parent's move reaches cached children
}

TEST(Transform, ReparentingKeepsWorldPoseOrLocalValuesAsAsked) {
    TestWorld t;
    engine::GameObject* a = t->CreateGameObject("a");
    engine::GameObject* b = t->CreateGameObject("b");
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPosition({1, 1, 1});
    // With true the world position is kept, so the local one becomes (1,1,1) - (5,0,0) = (-4,1,1).
    // With false below, those local values stay and become the world position.
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().Position(), {1, 1, 1});
    ExpectNear(b->transform().LocalPosition(), {-4, 1, 1});
    b->transform().SetParent(nullptr, false);
    ExpectNear(b->transform().Position(), {-4, 1, 1});
    // A cycle is refused.
    b->transform().SetParent(&a->transform());
    // b already hangs under a, so this would close a loop; a stays a root.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().Parent(), nullptr);
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
    TestWorld t;
    engine::GameObject* hidden = t->CreateGameObject("hidden");
    hidden->SetActive(false);
    engine::GameObject* item = t->CreateGameObject("item");
    item->transform().SetParent(&hidden->transform());
    // The item's own switch is untouched; only its state in the hierarchy follows the hidden
    // parent.
    EXPECT_TRUE(item->ActiveSelf());
    EXPECT_FALSE(item->ActiveInHierarchy());
}

} // namespace
