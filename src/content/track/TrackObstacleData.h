#pragma once
// The obstacles of a track as its file describes them (the "obstacles" section of
// assets/tracks/<Scene>/Track_<n>.json, documented in assets/tracks/README.md). Each entry names
// its kind and model, stands at a placement along the centre line, may wait for a start trigger
// across the road, and overrides the component's defaults by the component's own field names.

#include "gameplay/spline/Placement.h"
#include "platform/math/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace TorvaneArcadeRacing::Content {

class TrackCenterLine;

enum class TrackObstacleKind {
    FullyRotating,  // windmill, spinning top, satellite
    SemiRotating,   // pendulum, swinging container
    ShutOpen,       // hammer or gate
    Moving,         // slides between two points
    Bouncing,       // rises and drops
    Static,         // stands, with its effect and sound
    Roller,         // a spawner releasing rolling bodies
    PathBall,       // a ball on its own Bezier path
    Prop,           // breakable crate, cone, barrel
};

struct TrackObstacleData {
    TrackObstacleKind kind = TrackObstacleKind::Static;
    std::string model;  // a model of content/obstacles/ObstacleModels; empty: the kind's default
    float along = 0.0f, across = 0.0f, height = 0.0f, yaw = 0.0f;
    Gameplay::Spline::Placement placement;  // resolved on the centre line
    float scale = 1.0f;
    // Metres along the track of the start trigger the obstacle waits for; none: it never waits.
    std::optional<float> trigger;
    // Offsets in the obstacle's own frame (x right, y up, z forward): a moving obstacle's two end
    // points (backward, forward), a roller spawner's release points, a path ball's p1, r1, r2, p2.
    std::vector<Engine::Vector3> points;
    std::optional<Engine::Vector3> rotationAxis;
    int count = 1;                         // a spawner's pool, or how many props in a row
    Engine::Vector3 spacing{0.0f, 0.0f, 3.0f};  // between props in a row, in the obstacle's frame
    // Tuning by the component's field names ("rotateSpeed", "shouldLoop", ...).
    std::map<std::string, float> numbers;
    std::map<std::string, bool> flags;

    float Number(const std::string& key, float fallback) const {
        auto it = numbers.find(key);
        return it == numbers.end() ? fallback : it->second;
    }
    bool Flag(const std::string& key, bool fallback) const {
        auto it = flags.find(key);
        return it == flags.end() ? fallback : it->second;
    }
};

std::string_view KindName(TrackObstacleKind kind);

// Reads root["obstacles"] when present, appending one message per problem to `errors`, each
// prefixed with `source` and the entry's path. Entries with a problem are left out.
void ReadTrackObstacles(const nlohmann::json& root, const TrackCenterLine& line, std::string_view source,
                        std::vector<std::string>& errors, std::vector<TrackObstacleData>& out);

}  // namespace TorvaneArcadeRacing::Content
