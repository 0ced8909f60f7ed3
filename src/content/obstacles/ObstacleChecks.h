#pragma once
// Where a track's obstacles may stand: along the road between the grid and the finish, on or
// beside the road as their kind expects, never over a gap. The moment-by-moment check that a lane
// stays passable runs the obstacles themselves (tests/content/obstacles).

#include "content/track/TrackData.h"

#include <string>
#include <vector>

namespace Content::Obstacles {

// Metres of clear road kept after the front of the grid and before the finish line.
inline constexpr float kGridClearance = 40.0f;
inline constexpr float kFinishClearance = 30.0f;
// A car that crashes is put back on its last checkpoint and starts from rest: from there it needs
// this much road to reach the speed that carries it over the next gap.
inline constexpr float kJumpRunUp = 250.0f;
// A car put back on a checkpoint restarts slowly: nothing that crashes it this close to one.
inline constexpr float kCheckpointClearance = 20.0f;
// A car dodging an obstacle loses speed it needs for a jump: nothing this close before a gap.
inline constexpr float kJumpApproach = 200.0f;
// Cars land blind: nothing that crashes them this soon after a gap.
inline constexpr float kLandingClearance = 50.0f;

// One message per misplaced obstacle, naming it ("obstacles[3] (shutOpen): ...").
std::vector<std::string> CheckObstaclePlacement(const TorvaneArcadeRacing::Content::TrackData& track);

}  // namespace Content::Obstacles
