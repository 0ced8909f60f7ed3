/*
 * Keeps the trail in a fixed ring ordered from oldest to newest. Each late update ages the points,
 * drops expired ones from the front, then lays a new one if the object has moved far enough.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace Engine {

TrailRenderer::TrailRenderer() : ring_(kMaxPoints) {}

void TrailRenderer::Clear() {
    first_ = 0;
    count_ = 0;
}

const TrailPoint& TrailRenderer::GetPoint(int index) const {
    // With first_ at 250, index 10 reads slot 260 % 256 = 4. The index is not checked against
    // count_.
    return ring_[size_t((first_ + index) % kMaxPoints)];
}
Vector3 TrailRenderer::GetPosition(int index) const {
    return GetPoint(index).position;
}

void TrailRenderer::AgePoints(float dt) {
    for (int i = 0; i < count_; ++i) ring_[size_t((first_ + i) % kMaxPoints)].age += dt;
    // All points age by the same step, so the scan can stop at the first survivor.
    while (count_ > 0 && ring_[size_t(first_)].age >= time) {
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
}

void TrailRenderer::LayPoint(const Vector3& position) {
    if (count_ == kMaxPoints) {  // drop the oldest rather than grow
        first_ = (first_ + 1) % kMaxPoints;
        --count_;
    }
    ring_[size_t((first_ + count_) % kMaxPoints)] = {position, 0.0f};
    ++count_;
}

void TrailRenderer::LateUpdate() {
    AgePoints(Time::deltaTime());
    // Existing points still age out after emission stops.
    if (!emitting) return;
    Vector3 here = transform().position();
    if (count_ == 0 || Math::Distance(GetPosition(count_ - 1), here) >= minVertexDistance) LayPoint(here);
}

void TrailRenderer::OnEnable() {
    RenderRegistry::Get().trails.Add(this);
}

void TrailRenderer::OnDisable() {
    RenderRegistry::Get().trails.Remove(this);
    Clear();
}

}  // namespace Engine
