#pragma once
// A ribbon through the recent positions of its object. While `emitting`, a point is added
// whenever the object has moved `minVertexDistance` from the last one; every point fades out
// `time` seconds after it was laid. Width and colour run from the head (0) to the tail (1).
// The point pool is fixed (256), so a steady frame allocates nothing.

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace Engine {

struct TrailPoint {
    Vector3 position;
    float age = 0.0f;
};

class TrailRenderer final : public Renderer {
public:
    static constexpr int kMaxPoints = 256;
    TrailRenderer();

    float time = 0.5f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Gradient colorGradient{Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
    bool emitting = true;

    void Clear();
    // Laid points, oldest first (the live head at the object is not among them).
    int positionCount() const { return count_; }
    Vector3 GetPosition(int index) const;
    const TrailPoint& GetPoint(int index) const;
    float WidthAt(float t) const { return Math::LerpUnclamped(startWidth, endWidth, t); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void AgePoints(float dt);
    void LayPoint(const Vector3& position);

    std::vector<TrailPoint> ring_;
    int first_ = 0;  // oldest point
    int count_ = 0;
};

}  // namespace Engine
