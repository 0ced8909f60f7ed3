/*
 * Turns a chain of cubic Bezier segments into one list of frames and answers queries by arc length
 * against it. The constructor sends each pair of neighbouring anchors through SampleSegment, and
 * Append adds up the distance as the samples arrive in driving order. At finds the two samples
 * around a distance and blends them, and PlacementAt offsets that frame. The list is filled only
 * during construction, and At's binary search relies on its distances never decreasing.
 */
#include "content/track/TrackCenterLine.h"

#include "gameplay/spline/SplineController.h"

#include <algorithm>
#include <cmath>

namespace TorvaneArcadeRacing::Content {

using Engine::Quaternion;
using Engine::Vector3;
using Gameplay::Spline::Placement;
using Gameplay::Spline::SplineController;
using Gameplay::Spline::SplinePointData;
namespace Math = Engine::Math;

namespace {
// Thousands of samples per segment at most: enough for any real stretch at 1 m spacing.
constexpr int kMaxSamplesPerSegment = 20000;

// Control polygon and chord bracket the arc length; their mean is close for gentle curves.
float EstimateArcLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    // A polygon of 40 m over a chord of 30 m gives 35 m, which SampleSegment cuts into 18 steps at
    // 2 m spacing.
    const float polygon = Math::Distance(p0, p1) + Math::Distance(p1, p2) + Math::Distance(p2, p3);
    return 0.5f * (polygon + Math::Distance(p0, p3));
}

// Builds a right-handed-looking frame for the left-handed engine: right = up x forward.
void OrthonormaliseFrame(const Vector3& forward, const Vector3& upHint, const Vector3& rightFallback,
                         TrackCenterLine::Sample& out) {
    out.forward = Math::Normalize(forward);
    // The hint need not be perpendicular to forward: the first cross product drops the part along
    // it, and the second below rebuilds up from the two finished axes.
    Vector3 right = Math::Normalize(Math::Cross(upHint, out.forward));
    // A hint parallel to forward leaves no sideways direction, so the cross product vanishes and
    // the caller's right stands in.
    if (Math::SqrMagnitude(right) == 0.0f) right = Math::Normalize(rightFallback);
    out.right = right;
    out.up = Math::Normalize(Math::Cross(out.forward, out.right));
}
}  // namespace

Vector3 TrackCenterLine::BezierTangent(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                       const Vector3& p3) {
    // At t = 0 only 3 * (p1 - p0) is left, and at t = 1 only 3 * (p3 - p2), so a handle lying on
    // its anchor gives a zero tangent at that end.
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

TrackCenterLine::TrackCenterLine(const std::vector<SplinePointData>& anchors, float spacing) {
    // Written as a negation so that a NaN spacing is refused too; the line then stays empty with
    // length 0.
    if (anchors.size() < 2 || !(spacing > 0.0f)) return;
    // Each segment's end is the next one's start, so only the last segment adds its own end
    // sample.
    for (size_t i = 0; i + 1 < anchors.size(); ++i)
        SampleSegment(anchors[i], anchors[i + 1], static_cast<int>(i), spacing, i + 2 == anchors.size());
}

void TrackCenterLine::SampleSegment(const SplinePointData& from, const SplinePointData& to, int segment,
                                    float spacing, bool includeEnd) {
    const Vector3 p0 = from.point.position, p1 = from.forwardPoint.position;
    const Vector3 p2 = to.backwardPoint.position, p3 = to.point.position;
    const float estimate = EstimateArcLength(p0, p1, p2, p3);
    // Rounding up keeps the steps near or below the target spacing, and the lower bound of 1
    // avoids dividing by zero when t is computed.
    const int steps = std::clamp(static_cast<int>(std::ceil(estimate / spacing)), 1, kMaxSamplesPerSegment);
    const Vector3 chord = p3 - p0;
    const int last = includeEnd ? steps : steps - 1;
    for (int j = 0; j <= last; ++j) {
        Sample s;
        s.segment = segment;
        s.t = static_cast<float>(j) / static_cast<float>(steps);
        // The end anchor p3 goes in ahead of its handle p2 here, while BezierTangent takes the
        // points in curve order.
        s.position = SplineController::CalculateBezierCurvePoint(s.t, p0, p1, p3, p2);
        Vector3 tangent = BezierTangent(s.t, p0, p1, p2, p3);
        // Covers a handle that sits on its anchor, where the derivative gives no direction.
        if (Math::SqrMagnitude(tangent) < 1e-8f) tangent = chord;
        // The anchors' own orientations carry the banking; blend them along the segment.
        const Quaternion roll = Math::Lerp(from.point.rotation, to.point.rotation, s.t);
        OrthonormaliseFrame(tangent, roll * Math::Up, roll * Math::Right, s);
        Append(s);
    }
}

void TrackCenterLine::Append(Sample sample) {
    if (!samples_.empty()) {
        // Distance is the sum of straight steps between kept samples; the first sample keeps its
        // default of 0.
        const float step = Math::Distance(samples_.back().position, sample.position);
        // Coincident anchors would add a zero-length step and a frame with no forward.
        if (step < 1e-4f) return;
        sample.distance = samples_.back().distance + step;
    }
    samples_.push_back(sample);
}

TrackCenterLine::Sample TrackCenterLine::At(float distance) const {
    if (samples_.empty()) return {};
    // Negative distances and NaN both land on the first sample.
    if (!(distance > 0.0f)) return samples_.front();
    if (distance >= length()) return samples_.back();
    // The returns above ensure that a later sample exists and that it is not the first, so
    // stepping back one is valid. With samples at 0, 1 and 2 m, a query at 1.25 finds b at 2 and a
    // at 1, giving f = 0.25.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), distance,
                               [](float d, const Sample& s) { return d < s.distance; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float f = (distance - a.distance) / std::max(b.distance - a.distance, 1e-6f);
    Sample s = a;
    s.position = Math::LerpUnclamped(a.position, b.position, f);
    s.distance = distance;
    // Across an anchor t drops from near 1 back to 0, so blending would run it backwards; the
    // earlier sample's value is kept with its segment.
    s.t = a.segment == b.segment ? a.t + (b.t - a.t) * f : a.t;
    // Blended axes are no longer unit length or perpendicular, so the frame is rebuilt from them.
    OrthonormaliseFrame(Math::LerpUnclamped(a.forward, b.forward, f), Math::LerpUnclamped(a.up, b.up, f),
                        a.right, s);
    return s;
}

Placement TrackCenterLine::PlacementAt(float along, float across, float height, float yawDegrees) const {
    const Sample s = At(along);
    Placement p;
    // The offsets follow the banked frame, so on a tilted road `across` moves along the slope and
    // not along the horizontal.
    p.position = s.position + s.right * across + s.up * height;
    p.rotation = Math::AngleAxis(yawDegrees, s.up) * Math::LookRotation(s.forward, s.up);
    return p;
}

}  // namespace TorvaneArcadeRacing::Content
