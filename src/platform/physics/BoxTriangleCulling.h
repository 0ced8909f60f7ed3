#pragma once
// Internal to the physics sources (it includes Bullet). Bullet tests a box against every triangle
// of a mesh whose bounds its bounds overlap, each time with a fresh GJK search, and the long thin
// triangles of a road have bounds far larger than themselves: a car's hull, a metre above the
// road, met a dozen of them every step and touched none. This stands in front of Bullet's own
// box-triangle algorithm and hands it only the triangles a separating axis does not plainly part
// from the box by more than every distance Bullet would report a contact within; for the others
// it makes an algorithm that does nothing, which is what Bullet's would have come to.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace Engine {

class BoxTriangleCulling final : public btCollisionAlgorithmCreateFunc {
public:
    // `bullet`: the create function Bullet itself would use for a box against a triangle.
    explicit BoxTriangleCulling(btCollisionAlgorithmCreateFunc* bullet) : bullet_(bullet) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* box,
                                                   const btCollisionObjectWrapper* triangle) override;

private:
    btCollisionAlgorithmCreateFunc* bullet_;
};

}  // namespace Engine
