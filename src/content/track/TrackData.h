#pragma once
// The authored data of one track, read from assets/tracks/<Scene>/Track_<n>.json: the centre
// line's anchors with their handles, half-widths and jump flags, the recovery checkpoints, the
// six start and six parking slots, the finish line and its camera points, and the road's ramps.
// The file format is described in assets/tracks/README.md.

#include "content/track/TrackObstacleData.h"
#include "gameplay/spline/Placement.h"
#include "gameplay/spline/SplinePointData.h"
#include "platform/math/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TorvaneArcadeRacing::Content {

struct TrackAnchorData {
    // Anchor placement (orientation from the curve's direction and the bank), handles in world
    // space, half-width and jump flag, ready for the SplineController.
    Gameplay::Spline::SplinePointData spline;
    // Roll of the road at the anchor, degrees; positive raises the right-hand edge.
    float bank = 0.0f;
    // The stretch leading to this anchor has no road: a jump's gap.
    bool gap = false;
    // The stretch leading to this anchor has barriers along both edges.
    bool barriers = false;
};

// A kicker on the road: a wedge rising from the surface to `height` over `length` metres.
struct TrackRampData {
    float along = 0.0f;  // where it begins, metres along the centre line
    float length = 10.0f;
    float height = 2.0f;
    float halfWidth = 4.0f;
    float across = 0.0f;  // offset of its middle to the right of the centre line
};

struct TrackData {
    static constexpr size_t kSlotCount = 6;

    std::string name;
    std::vector<TrackAnchorData> anchors;
    std::vector<Gameplay::Spline::Placement> checkpoints;
    std::vector<Gameplay::Spline::Placement> startSlots;    // kSlotCount; the last is the player's
    std::vector<Gameplay::Spline::Placement> parkingSlots;  // kSlotCount; index = final position
    Gameplay::Spline::Placement finishLine;                 // trigger volume, facing the driving direction
    Engine::Vector3 finishLineSize{20.0f, 8.0f, 2.0f};      // width, height, depth of the trigger
    Gameplay::Spline::Placement distanceChecker;            // starts the camera's finish shot
    Gameplay::Spline::Placement camStartPos;
    Gameplay::Spline::Placement camEndPos;
    std::vector<TrackRampData> ramps;
    std::vector<TrackObstacleData> obstacles;

    // The anchors as the SplineController takes them.
    std::vector<Gameplay::Spline::SplinePointData> SplinePointDatas() const;
    // Half-width of the band on stretch `segment` (anchor segment to segment + 1): cars read the
    // value of the anchor they head for.
    float BandHalfWidth(int segment) const;

    // assets root / tracks / <scene> / Track_<level>.json
    static std::filesystem::path PathFor(const std::filesystem::path& assetsRoot, std::string_view sceneName,
                                         int levelCount);
};

struct TrackLoadResult {
    std::optional<TrackData> track;
    // Every problem found, each naming the file and the field ("anchors[3].position: ...").
    std::vector<std::string> errors;
    bool ok() const { return track.has_value(); }
};

// Reads and validates a track file. Never throws; a broken file gives no track and its errors,
// which are also logged.
TrackLoadResult LoadTrackData(const std::filesystem::path& path);
// The same from text already in memory; `sourceName` prefixes the messages.
TrackLoadResult ParseTrackData(std::string_view jsonText, std::string_view sourceName);

}  // namespace TorvaneArcadeRacing::Content
