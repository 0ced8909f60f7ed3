#include "platform/physics/BoxCollider.h"

#include "platform/scene/Transform.h"

#include <cmath>

namespace Engine {

void BoxCollider::SetSize(const Vector3& size) {
    if (size == size_) return;
    size_ = size;
    MarkShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& center) {
    if (center == center_) return;
    center_ = center;
    MarkShapeChanged();
}

Vector3 BoxCollider::ClosestPoint(const Vector3& point) const {
    // In object space the box is axis-aligned, so the nearest point is a clamp.
    Vector3 local = transform().InverseTransformPoint(point) - center_;
    Vector3 half = glm::abs(size_) * 0.5f;
    Vector3 clamped = glm::clamp(local, -half, half);
    if (clamped == local) return point;
    return transform().TransformPoint(clamped + center_);
}

}  // namespace Engine
