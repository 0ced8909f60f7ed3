#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

// A sphere of `radius` around `center` (object space). Under a non-uniform scale the radius
// follows the largest scale component.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

    // World-space radius after the transform's scale.
    float worldRadius() const;
    Vector3 ClosestPoint(const Vector3& point) const override;

private:
    float radius_ = 0.5f;
    Vector3 center_{0.0f};
};

}  // namespace Engine
