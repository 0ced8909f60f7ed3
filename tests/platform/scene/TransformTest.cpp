/*
 * Checks transform arithmetic and hierarchy rules against values worked out by hand. Points take
 * scale, rotation and position, vectors drop the position, and directions drop the scale as well.
 * Comparisons use a small tolerance because rotations go through floating-point trigonometry.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class TransformTest : public ::testing::Test {
protected:
    VirtualClock clock;
    Runtime rt{clock};
};

TEST_F(TransformTest, TransformPointAppliesScaleThenRotationThenPosition) {
    Transform& p = GameObject::Create("P")->transform();
    p.SetPosition({1, 2, 3});
    p.SetRotation(Math::Euler(0, 90, 0));
    p.SetLocalScale(Vector3(2.0f));
    // The point (1, 0, 0) scales to (2, 0, 0), a yaw of 90 degrees turns that to (0, 0, -2), and
    // adding (1, 2, 3) gives (1, 2, 1).
    ExpectNear(p.TransformPoint({1, 0, 0}), {1, 2, 1}, 1e-5f, "x scaled to 2 then yawed to -z");
    ExpectNear(p.TransformDirection({0, 0, 1}), {1, 0, 0}, 1e-5f, "directions ignore scale");
    ExpectNear(p.TransformVector({0, 0, 1}), {2, 0, 0}, 1e-5f, "vectors keep scale");
    ExpectNear(p.forward(), Math::Right, 1e-5f, "forward");
    Transform& c = GameObject::CreateChild(p, "C")->transform();
    c.SetLocalPosition({0, 0, 1});
    // The local offset of 1 along z doubles to 2 and turns to +x, so the child sits at (1 + 2, 2,
    // 3).
    ExpectNear(c.position(), {3, 2, 3}, 1e-5f, "child placed through the parent");
}

TEST_F(TransformTest, InverseTransformPointIsExactUnderNonUniformScaleAndNestedRotation) {
    Transform& a = GameObject::Create("A")->transform();
    a.SetLocalPosition({4, -1, 2});
    a.SetLocalRotation(Math::Euler(0, 45, 0));
    // Uneven scale above a rotated child produces shear, which no single position, rotation and
    // scale can express. An exact inverse therefore has to undo each level in turn or invert the
    // full matrix.
    a.SetLocalScale({2, 1, 0.5f});
    Transform& b = GameObject::CreateChild(a, "B")->transform();
    b.SetLocalPosition({1, 2, 3});
    b.SetLocalRotation(Math::Euler(10, 0, 30));
    b.SetLocalScale({1, 3, 1});
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(5, 1, -2), Vector3(-3, 7, 11)}) {
        ExpectNear(b.TransformPoint(b.InverseTransformPoint(p)), p, 1e-4f, "point round trip");
        ExpectNear(b.InverseTransformPoint(b.TransformPoint(p)), p, 1e-4f, "local round trip");
        ExpectNear(b.TransformVector(b.InverseTransformVector(p)), p, 1e-4f, "vector round trip");
        ExpectNear(b.InverseTransformDirection(b.TransformDirection(p)), p, 1e-4f, "direction round trip");
    }
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
    Transform& p = GameObject::Create("P")->transform();
    p.SetPosition({10, 0, 0});
    p.SetRotation(Math::Euler(0, 90, 0));
    Transform& c = GameObject::Create("C")->transform();
    c.SetPosition({0, 0, 5});
    // Keeping the world placement means recomputing the local one: here the local position becomes
    // (-5, 0, -10), which the parent maps back to (0, 0, 5).
    c.SetParent(&p);
    ExpectNear(c.position(), {0, 0, 5}, 1e-5f, "world position stays");
    ExpectNear(c.forward(), Math::Forward, 1e-5f, "world rotation stays");
    Transform& d = GameObject::Create("D")->transform();
    d.SetLocalPosition({1, 0, 0});
    // With false, the local (1, 0, 0) is kept and read in the parent's space: the yaw makes it (0,
    // 0, -1), and the parent's position moves it to (10, 0, -1).
    d.SetParent(&p, false);
    ExpectNear(d.position(), {10, 0, -1}, 1e-5f, "local placement kept instead");
    // Taken before the parent moves, since the child's version must rise although nothing is set
    // on the child itself.
    uint64_t before = d.version();
    p.SetPosition({0, 0, 0});
    EXPECT_GT(d.version(), before) << "children see the parent's move";
    ExpectNear(d.position(), {0, 0, -1}, 1e-5f, "follows the parent");
}

TEST_F(TransformTest, FindAndHierarchyQueries) {
    GameObject* root = GameObject::Create("Car");
    GameObject* body = GameObject::CreateChild(root->transform(), "Body");
    GameObject* wheel = GameObject::CreateChild(body->transform(), "FrontLeftWheel");
    // Each part of a slash-separated path descends one level, so a grandchild is found only by its
    // full path.
    EXPECT_EQ(root->transform().Find("Body/FrontLeftWheel"), &wheel->transform());
    EXPECT_EQ(root->transform().Find("FrontLeftWheel"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(root->transform().Find("Body/Nope"), nullptr);
    EXPECT_TRUE(wheel->transform().IsChildOf(&root->transform()));
    // The wheel is a grandchild of root, so accepting it as parent would close a loop. Root must
    // stay without a parent.
    root->transform().SetParent(&wheel->transform());  // a cycle: refused
    EXPECT_EQ(root->transform().parent(), nullptr);
}

}  // namespace
