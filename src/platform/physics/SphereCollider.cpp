/*
 * Keeps a sphere's shape in object space and derives its world-space radius and nearest point from
 * the transform on each call.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& center) {
    if (center == center_) return;
    center_ = center;
    MarkShapeChanged();
}

float SphereCollider::worldRadius() const {
    Vector3 s = transform().lossyScale();
    // Absolute values keep mirrored scales positive: radius 0.5 under scale (1, -3, 2) gives 1.5.
    return std::abs(radius_) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

Vector3 SphereCollider::ClosestPoint(const Vector3& point) const {
    Vector3 c = transform().TransformPoint(center_);
    Vector3 offset = point - c;
    float r = worldRadius();
    float d = Math::Magnitude(offset);
    // This also catches d == 0, so the division below is never by zero.
    if (d <= r) return point;
    return c + offset * (r / d);
}

}  // namespace Engine
