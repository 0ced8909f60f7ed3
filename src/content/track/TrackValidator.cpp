/*
 * Checks a track already in memory for layouts that would break a race, and collects a readable
 * message for each problem instead of stopping the load itself. The anchors and the sampled curve
 * are tested first, because the later checks measure against the centre line and need it to have
 * samples. Those checks place checkpoints, slots and the finish on the road by finding the nearest
 * sample, then compare distances along the line, sideways offsets and heights. The last two look
 * at the road as a whole: where it runs into itself, and whether a car has enough run-up before a
 * gap.
 */
#include "content/track/TrackValidator.h"

#include "content/track/TrackCenterLine.h"
#include "gameplay/spline/SplineController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TorvaneArcadeRacing::Content {

namespace {

using Engine::Vector3;
using Gameplay::Spline::Placement;
using Gameplay::Spline::SplineController;
namespace Math = Engine::Math;

// Where a placement sits relative to the road: its arc length, lateral offset, height above the
// surface and the road's frame there.
struct OnRoad {
    // The nearest sample itself, not a point interpolated between two, so distances along the road
    // are only as fine as the sampling.
    TrackCenterLine::Sample sample;
    float across = 0.0f;
    float height = 0.0f;
};

// Holds references to the track and the error list for one validation, plus a centre line of its
// own sampled from the same anchors.
class Checker {
public:
    // The line is sampled here, before Run has counted the anchors, so it is constructed for a
    // track with none or one as well.
    Checker(const TrackData& track, std::string_view name, std::vector<std::string>& errors)
        : track_(track), name_(name), errors_(errors), line_(track.SplinePointDatas(), 1.0f) {}

    void Run() {
        // Nothing further runs with fewer than two anchors: there is no stretch to measure, and
        // later code takes anchors.back() and anchors.size() - 1, which need at least one.
        if (track_.anchors.size() < 2) {
            Error("anchors",
                  fmt::format("a track needs at least two anchors, found {}", track_.anchors.size()));
            return;
        }
        CheckAnchors();
        CheckSampling();
        // Locate reads a sample without testing that there is one, so the checks below must not
        // run on an empty line.
        if (line_.empty()) return;
        CheckCheckpoints();
        CheckSlots("startSlots", track_.startSlots);
        CheckSlots("parkingSlots", track_.parkingSlots);
        CheckFinish();
        CheckCrossings();
        CheckRunUps();
    }

private:
    void Error(const std::string& item, const std::string& message) {
        errors_.push_back(fmt::format("track {}: {}: {}", name_, item, message));
    }

    void CheckAnchors() {
        for (size_t i = 0; i < track_.anchors.size(); ++i) {
            const auto& a = track_.anchors[i].spline;
            // The first anchor has no predecessor. The distance is the straight one between the
            // two positions, not the length of the curve.
            if (i > 0) {
                const float d = Math::Distance(a.point.position, track_.anchors[i - 1].spline.point.position);
                if (d < TrackValidator::kMinAnchorSpacing)
                    Error(fmt::format("anchors[{}]", i),
                          fmt::format("lies {:.2f} m from anchors[{}]; anchors closer than the sampling step "
                                      "({} m) cut the next segment short and leave a gap in the line",
                                      d, i - 1, TrackValidator::kMinAnchorSpacing));
            }
            if (a.offsetDistance < TrackValidator::kMinHalfWidth)
                Error(fmt::format("anchors[{}].halfWidth", i),
                      fmt::format("{:.1f} m leaves no room for a car on each side of one on the centre line "
                                  "(at least {:.1f} m)",
                                  a.offsetDistance, TrackValidator::kMinHalfWidth));
        }
    }

    // The same sampling the cars follow: any stretch between mini points longer than a step
    // and a half is a hole a tracker would jump over.
    void CheckSampling() {
        // A controller of its own is used, not line_, because the holes show up only in the mini
        // points the controller produces.
        SplineController spline(track_.SplinePointDatas(), {});
        spline.SetPointsUsingBezierCurve();
        const auto& points = spline.SplineMiniPoints();
        for (size_t k = 1; k < points.size(); ++k) {
            const float gap = Math::Distance(points[k - 1], points[k]);
            if (gap > TrackValidator::kMaxSampleGap) {
                Error("anchors",
                      fmt::format("the centre line has a hole of {:.1f} m after {:.0f} m (mini points "
                                  "{} and {}); split the segment or soften its curve",
                                  gap, spline.FindTrackDistance(int(k)), k - 1, k));
                // One hole is enough to report. The end of the line is then not examined, so that
                // message appears only once the holes are gone.
                return;
            }
        }
        if (points.empty()) return;
        // The loop compares mini points only with each other, so a line that ends early without a
        // hole would pass it; this compares the last one with where the road should end.
        const float shortfall = Math::Distance(points.back(), track_.anchors.back().spline.point.position);
        if (shortfall > TrackValidator::kMaxSampleGap)
            Error("anchors",
                  fmt::format("the centre line stops {:.1f} m short of the last anchor", shortfall));
    }

    // Finds the closest sample by scanning the whole line, so the cost grows with track length on
    // each call. Where the road passes over itself, height decides which level a point belongs to.
    OnRoad Locate(const Vector3& p) const {
        const auto& samples = line_.samples();
        size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t i = 0; i < samples.size(); ++i) {
            const float d = Math::SqrMagnitude(samples[i].position - p);
            // Squared distances rank the samples just as well and save the root. On a tie the
            // earlier sample wins.
            if (d < bestDistance) bestDistance = d, best = i;
        }
        OnRoad r;
        r.sample = samples[best];
        // The offset is split along the sample's own axes, so a banked road is measured in its
        // tilted frame: across is positive to the right, and height is negative below the surface.
        // The part along the driving direction is dropped.
        const Vector3 offset = p - r.sample.position;
        r.across = Math::Dot(offset, r.sample.right);
        r.height = Math::Dot(offset, r.sample.up);
        return r;
    }

    bool OverGap(const OnRoad& at) const {
        // The gap flag sits on the anchor a stretch leads to, so segment 3 is judged by
        // anchors[4]. The limit keeps a sample at the very end of the line from reading past the
        // last anchor.
        const size_t ahead = std::min(size_t(at.sample.segment) + 1, track_.anchors.size() - 1);
        return track_.anchors[ahead].gap;
    }

    void CheckCheckpoints() {
        if (track_.checkpoints.size() < TrackValidator::kMinCheckpoints)
            Error("checkpoints", fmt::format("a race track needs at least {} checkpoints, found {}",
                                             TrackValidator::kMinCheckpoints, track_.checkpoints.size()));
        // Starts below zero so that a first checkpoint at 0 m passes the comparison.
        float previous = -1.0f;
        for (size_t i = 0; i < track_.checkpoints.size(); ++i) {
            const Placement& c = track_.checkpoints[i];
            const OnRoad at = Locate(c.position);
            const std::string item = fmt::format("checkpoints[{}]", i);
            if (at.sample.distance <= previous)
                Error(item, fmt::format(
                                "at {:.0f} m comes before the checkpoint ahead of it in the list ({:.0f} m); "
                                "checkpoints go in driving order",
                                at.sample.distance, previous));
            // Keeps the furthest distance so far, not the latest. With checkpoints at 100, 50 and
            // 80 m both 50 and 80 are reported, while comparing neighbours would accept the 80.
            // Two at the same distance are reported as well.
            previous = std::max(previous, at.sample.distance);
            // For unit vectors 0.7 allows about 45 degrees of deviation; the up axis below gets
            // the same tolerance.
            if (Math::Dot(c.forward(), at.sample.forward) < 0.7f)
                Error(item, "does not face the driving direction");
            if (Math::Dot(c.up(), at.sample.up) < 0.7f)
                Error(item, "its up axis does not point away from the road");
            if (std::abs(at.across) > track_.BandHalfWidth(at.sample.segment) || OverGap(at))
                Error(item, "is not on the road, so a car recovered there would fall");
        }
    }

    void CheckSlots(const char* key, const std::vector<Placement>& slots) {
        // With a wrong count the slots are not examined one by one, so this is the only message
        // for that list here. Run still goes on, which is why later checks allow for empty lists.
        if (slots.size() != TrackData::kSlotCount) {
            Error(key, fmt::format("expected {} slots, found {}", TrackData::kSlotCount, slots.size()));
            return;
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            const OnRoad at = Locate(slots[i].position);
            const std::string item = fmt::format("{}[{}]", key, i);
            const float band = track_.BandHalfWidth(at.sample.segment);
            // The absolute height also catches slots sunk below the surface. The width is tested
            // only for a slot that passes this, since a slot over a gap has no road edge to stick
            // out from.
            if (OverGap(at) || std::abs(at.height) > TrackValidator::kMaxSlotHeight)
                Error(item, fmt::format("does not settle on the road ({:.1f} m above it)", at.height));
            else if (std::abs(at.across) + TrackValidator::kCarWidth * 0.5f > band)
                Error(item,
                      fmt::format("a car there ({:.1f} m across) would stick out of the {:.1f} m half-width",
                                  at.across, band));
            // Comparing only with earlier slots takes each pair once, and the message goes to the
            // later slot of the two.
            for (size_t j = 0; j < i; ++j)
                if (Math::Distance(slots[i].position, slots[j].position) < TrackValidator::kCarWidth + 0.6f)
                    Error(item, fmt::format("overlaps {}[{}]: two cars cannot stand there", key, j));
        }
    }

    void CheckFinish() {
        const OnRoad finish = Locate(track_.finishLine.position);
        if (std::abs(finish.across) > track_.BandHalfWidth(finish.sample.segment) || OverGap(finish))
            Error("finishLine", "is not on the road");
        // The size is the full width of the trigger and the band a half-width, hence the halving:
        // a 20 m trigger covers a road of up to 10 m on each side.
        if (track_.finishLineSize.x * 0.5f < track_.BandHalfWidth(finish.sample.segment))
            Error("finishLine.size", "is narrower than the road, so a car could pass beside it");
        if (!track_.checkpoints.empty() &&
            Locate(track_.checkpoints.back().position).sample.distance > finish.sample.distance)
            Error("checkpoints", "the last checkpoint lies beyond the finish line");
        // The furthest slot counts, whatever its index. With no parking slots it stays 0 and the
        // run-out below is the whole line.
        float lastParking = 0.0f;
        for (size_t i = 0; i < track_.parkingSlots.size(); ++i) {
            const float d = Locate(track_.parkingSlots[i].position).sample.distance;
            if (d <= finish.sample.distance)
                Error(fmt::format("parkingSlots[{}]", i), "lies before the finish line");
            lastParking = std::max(lastParking, d);
        }
        if (Locate(track_.startSlots.empty() ? Vector3{0.0f} : track_.startSlots.front().position)
                .sample.distance >= finish.sample.distance)
            Error("finishLine", "lies behind the grid");
        if (line_.length() - lastParking < TrackValidator::kRunOutPastParking)
            Error("anchors",
                  fmt::format("the line ends {:.0f} m past the last parking slot; at least {:.0f} m are "
                              "needed, or the cars count the end as reached while short of it",
                              line_.length() - lastParking, TrackValidator::kRunOutPastParking));
    }

    // Two stretches of road far apart along the line but side by side in the world, with too
    // little height between them: the road runs into itself. Reported once per pair of places.
    void CheckCrossings() {
        const auto& s = line_.samples();
        constexpr size_t kStride = 4;          // metres between the points compared
        constexpr float kAlongApart = 150.0f;  // nearer than this along the line is the same stretch
        // Samples over a gap are left out, since no road is there to collide with another stretch.
        const auto onRoad = [&](const TrackCenterLine::Sample& p) {
            return !track_.anchors[std::min(size_t(p.segment) + 1, track_.anchors.size() - 1)].gap;
        };
        for (size_t i = 0; i < s.size(); i += kStride) {
            if (!onRoad(s[i])) continue;
            const float wi = track_.BandHalfWidth(s[i].segment);
            // Starting past i looks at each pair once and keeps the difference in distance
            // positive for the test below. The work grows with the square of the length: 2000
            // samples give 500 points and about 125,000 pairs.
            for (size_t j = i + kStride; j < s.size(); j += kStride) {
                if (s[j].distance - s[i].distance < kAlongApart || !onRoad(s[j])) continue;
                const Vector3 d = s[j].position - s[i].position;
                // Sideways distance is measured flat, in x and z, and height separately.
                // Half-widths of 8 m each clash when closer than 18 m seen from above, unless the
                // height between them reaches the required clearance.
                if (std::hypot(d.x, d.z) >= wi + track_.BandHalfWidth(s[j].segment) + 2.0f ||
                    std::abs(d.y) >= TrackValidator::kMinCrossingClearance)
                    continue;
                Error("anchors",
                      fmt::format("the road runs into itself: at {:.0f} m and at {:.0f} m along it lies "
                                  "{:.1f} m above or below itself, at least {:.0f} m are needed",
                                  s[i].distance, s[j].distance, std::abs(d.y),
                                  TrackValidator::kMinCrossingClearance));
                // The neighbouring points of one crossing would clash too, so the search ends with
                // the first pair; another crossing shows up only after this one is resolved.
                return;
            }
        }
    }

    void CheckRunUps() {
        std::vector<float> gapStarts;
        for (const auto& s : line_.samples()) {
            const size_t ahead = std::min(size_t(s.segment) + 1, track_.anchors.size() - 1);
            // A gap begins where the stretch ahead is open and the one before it was not, so
            // adjoining gaps count as one jump. With gap set on anchors 5 and 6, segment 4 is
            // recorded and segment 5 is not. The segment test keeps only the first sample of the
            // stretch.
            if (track_.anchors[ahead].gap && !track_.anchors[s.segment].gap &&
                (gapStarts.empty() || s.segment != lastGapSegment_)) {
                gapStarts.push_back(s.distance);
                lastGapSegment_ = s.segment;
            }
        }
        // Looks only at the first gap ahead of the given position, which relies on gapStarts being
        // in track order. From 300 m with gaps at 250 and 340 m the run-up is 40 m; with no gap
        // ahead nothing is reported.
        auto check = [&](const std::string& item, const Vector3& from) {
            const float at = Locate(from).sample.distance;
            for (float g : gapStarts)
                if (g > at) {
                    if (g - at < TrackValidator::kMinRunUpToGap)
                        Error(item, fmt::format(
                                        "a car starting here from rest meets the gap at {:.0f} m after only "
                                        "{:.0f} m; it needs {:.0f} m to get up to speed",
                                        g, g - at, TrackValidator::kMinRunUpToGap));
                    return;
                }
        };
        if (!track_.startSlots.empty()) check("startSlots[0]", track_.startSlots.front().position);
        // Checkpoints are tested like the grid because a recovered car also sets off from rest
        // there.
        for (size_t i = 0; i < track_.checkpoints.size(); ++i)
            check(fmt::format("checkpoints[{}]", i), track_.checkpoints[i].position);
    }

    // Segment whose gap start was recorded last; used only by CheckRunUps, with -1 standing for
    // none yet.
    int lastGapSegment_ = -1;
    const TrackData& track_;
    std::string_view name_;
    std::vector<std::string>& errors_;
    TrackCenterLine line_;
};

}  // namespace

TrackValidation TrackValidator::Validate(const TrackData& track, std::string_view trackName) {
    TrackValidation result;
    // The checker writes straight into result.errors and is gone before the result is returned. An
    // empty list means that no check objected.
    Checker(track, trackName, result.errors).Run();
    return result;
}

}  // namespace TorvaneArcadeRacing::Content
