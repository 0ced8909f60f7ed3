#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

// An oriented box of `size` (full edge lengths) around `center`, both in object space.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

    Vector3 ClosestPoint(const Vector3& point) const override;

private:
    Vector3 size_{1.0f};
    Vector3 center_{0.0f};
};

}  // namespace Engine
