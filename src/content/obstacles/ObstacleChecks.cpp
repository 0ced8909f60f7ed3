#include "content/obstacles/ObstacleChecks.h"

#include "content/obstacles/ObstacleModels.h"
#include "content/track/TrackCenterLine.h"

#include <algorithm>
#include <cmath>

namespace Content::Obstacles {

namespace {

using Engine::Vector3;
using TorvaneArcadeRacing::Content::TrackCenterLine;
using TorvaneArcadeRacing::Content::TrackData;
using TorvaneArcadeRacing::Content::TrackObstacleData;
using TorvaneArcadeRacing::Content::TrackObstacleKind;
namespace Math = Engine::Math;

// How far from the centre line the middle of each kind may stand, beyond the road's half-width.
// Windmills stand beside the road; the rest on it.
float SideAllowance(const TrackObstacleData& o, const std::string& model) {
    (void)o;
    return model == "windmill" ? 9.0f : 0.0f;
}

float AlongOf(const TrackCenterLine& line, const Vector3& p) {
    float best = 1e30f, along = 0.0f;
    for (const auto& s : line.samples()) {
        const float d = Math::SqrMagnitude(s.position - p);
        if (d < best) best = d, along = s.distance;
    }
    return along;
}

}  // namespace

std::vector<std::string> CheckObstaclePlacement(const TrackData& track) {
    std::vector<std::string> problems;
    if (track.anchors.size() < 2) return problems;
    const TrackCenterLine line(track.SplinePointDatas(), 1.0f);
    float gridFront = 0.0f;
    for (const auto& slot : track.startSlots) gridFront = std::max(gridFront, AlongOf(line, slot.position));
    const float finish = AlongOf(line, track.finishLine.position);
    std::vector<float> checkpoints;
    for (const auto& c : track.checkpoints) checkpoints.push_back(AlongOf(line, c.position));
    // Where a car driving down the centre line would be put back after a crash, metre by metre:
    // the tracker takes a checkpoint once the car is beyond the plane through it and has come
    // along the line to within 30 m of it, so on a leg that comes back alongside (a hairpin) a
    // checkpoint can still be taken a little before it is reached.
    std::vector<float> restartAt(line.samples().size(), -1.0f);
    std::vector<bool> takenEarly(line.samples().size(), false);
    {
        size_t next = 0;
        float restart = -1.0f;
        bool early = false;
        for (size_t i = 0; i < line.samples().size(); ++i) {
            const auto& sample = line.samples()[i];
            if (next < track.checkpoints.size()) {
                const auto& c = track.checkpoints[next];
                if (Math::Dot(sample.position - c.position, c.forward()) > 0.0f &&
                    checkpoints[next] <= sample.distance + 30.0f) {
                    restart = checkpoints[next];
                    // Taken away from where it stands, it also stores the wrong place on the line
                    // for the car to resume from, and the car is lost once put back there.
                    early = restart > sample.distance + 10.0f;
                    ++next;
                }
            }
            restartAt[i] = restart;
            takenEarly[i] = early;
        }
    }
    // The stretches with no road, as [start, end] along the line.
    std::vector<std::pair<float, float>> gaps;
    for (const auto& s : line.samples()) {
        if (!track.anchors[size_t(s.segment) + 1].gap) continue;
        if (!gaps.empty() && s.distance - gaps.back().second < 2.0f) {
            gaps.back().second = s.distance;
        } else {
            gaps.push_back({s.distance, s.distance});
        }
    }
    for (size_t i = 0; i < track.obstacles.size(); ++i) {
        const TrackObstacleData& o = track.obstacles[i];
        const std::string model = o.model.empty() ? DefaultModel(o.kind) : o.model;
        const std::string name = "obstacles[" + std::to_string(i) + "] (" + std::string(KindName(o.kind)) + " " +
                                 model + " at " + std::to_string(int(o.along)) + " m)";
        auto problem = [&](const std::string& what) { problems.push_back(name + ": " + what); };
        if (!HasModel(model)) problem("unknown model");
        // A row of props reaches further along than its first one, a path ball as far as its path.
        float reach = o.kind == TrackObstacleKind::Prop ? o.spacing.z * float(o.count - 1) : 0.0f;
        for (const Vector3& p : o.points)
            if (o.kind == TrackObstacleKind::PathBall || o.kind == TrackObstacleKind::Moving) reach = std::max(reach, p.z);
        const float first = std::min(o.along, o.along + reach), last = std::max(o.along, o.along + reach);
        if (first < gridFront + kGridClearance) problem("too close to the grid");
        if (last > finish - kFinishClearance) problem("too close to the finish");
        bool overGap = false;
        for (float d = first - 6.0f; d <= last + 6.0f && !overGap; d += 1.0f) {
            const auto s = line.At(std::clamp(d, 0.0f, line.length()));
            overGap = track.anchors[size_t(s.segment) + 1].gap;
        }
        if (overGap) problem("over a gap in the road");
        if (o.kind != TrackObstacleKind::Prop) {
            for (size_t i = 0; i < line.samples().size(); ++i) {
                const float d = line.samples()[i].distance;
                if (d < first - 1.0f || d > last + 1.0f) continue;
                if (restartAt[i] > d + 5.0f || takenEarly[i]) {
                    problem("a car that crashes here is put back on the checkpoint at " +
                            std::to_string(int(restartAt[i])) + " m, which it takes before reaching it");
                    break;
                }
            }
            for (float c : checkpoints)
                if (c > first - kCheckpointClearance && c < last + kCheckpointClearance * 0.5f) {
                    problem("too close to the checkpoint at " + std::to_string(int(c)) +
                            " m: a car put back there would restart into it");
                    break;
                }
        }
        if (o.kind != TrackObstacleKind::Prop && !overGap) {
            float restart = 0.0f;
            for (float c : checkpoints)
                if (c <= first) restart = std::max(restart, c);
            for (const auto& [gapStart, gapEnd] : gaps) {
                if (gapEnd <= first && first - gapEnd < kLandingClearance) problem("on the landing of a jump");
                if (gapStart > last && gapStart - last < kJumpApproach) problem("on the approach to a jump");
                if (gapStart > restart && gapStart - restart < kJumpRunUp) {
                    problem("a car that crashes here restarts too close before a jump to get up to speed for it");
                    break;
                }
            }
        }
        const float hw = track.BandHalfWidth(line.At(o.along).segment);
        const float widest = std::max(std::fabs(o.across), std::fabs(o.across + o.spacing.x * float(o.count - 1)));
        if (o.kind == TrackObstacleKind::Prop ? widest > hw - 0.5f : widest > hw + SideAllowance(o, model))
            problem("off the road (half-width " + std::to_string(int(hw)) + " m)");
        if (o.kind == TrackObstacleKind::Roller)
            for (const Vector3& p : o.points)
                if (std::fabs(o.across + p.x) > hw - 0.5f) {
                    problem("releases its bodies beside the road, where there is nothing for them to roll on");
                    break;
                }
        if (o.trigger && *o.trigger > o.along - 20.0f)
            problem("its start trigger must lie at least 20 m before it");
        if (o.trigger && *o.trigger < gridFront + 10.0f) problem("its start trigger is on the grid");
    }
    return problems;
}

}  // namespace Content::Obstacles
