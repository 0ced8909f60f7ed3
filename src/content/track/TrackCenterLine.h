#pragma once
// A dense, evenly parameterised copy of a track's Bezier centre line with a frame (forward,
// right, up) at every sample. The road mesh is extruded along it, and authored placements given
// as "so many metres along the track" are resolved on it. The driving model never reads it: cars
// follow the coarser mini points of the SplineController, which lie on the same curve.

#include "gameplay/spline/Placement.h"
#include "gameplay/spline/SplinePointData.h"
#include "platform/math/Math.h"

#include <vector>

namespace TorvaneArcadeRacing::Content {

class TrackCenterLine {
public:
    struct Sample {
        Engine::Vector3 position{0.0f};
        Engine::Vector3 forward{0, 0, 1};
        Engine::Vector3 right{1, 0, 0};
        Engine::Vector3 up{0, 1, 0};
        float distance = 0.0f;  // arc length from the first anchor
        int segment = 0;        // runs from anchor `segment` to anchor `segment + 1`
        float t = 0.0f;         // Bezier parameter within the segment
    };

    // `spacing` is the target arc length between samples, in metres.
    explicit TrackCenterLine(const std::vector<Gameplay::Spline::SplinePointData>& anchors,
                             float spacing = 1.0f);

    const std::vector<Sample>& samples() const { return samples_; }
    float length() const { return samples_.empty() ? 0.0f : samples_.back().distance; }
    bool empty() const { return samples_.size() < 2; }

    // The frame at an arc length, interpolated between samples and clamped to the line.
    Sample At(float distance) const;
    // A placement `along` metres down the line, `across` to its right, `height` above it,
    // facing along the track turned by `yawDegrees` about its up axis.
    Gameplay::Spline::Placement PlacementAt(float along, float across, float height, float yawDegrees) const;

    // Tangent of a cubic Bezier segment at t (not normalised).
    static Engine::Vector3 BezierTangent(float t, const Engine::Vector3& p0, const Engine::Vector3& p1,
                                         const Engine::Vector3& p2, const Engine::Vector3& p3);

private:
    void SampleSegment(const Gameplay::Spline::SplinePointData& from,
                       const Gameplay::Spline::SplinePointData& to, int segment, float spacing,
                       bool includeEnd);
    void Append(Sample sample);

    std::vector<Sample> samples_;
};

}  // namespace TorvaneArcadeRacing::Content
