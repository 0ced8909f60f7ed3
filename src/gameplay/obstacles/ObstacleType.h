#pragma once
// The kinds of track obstacle. Every obstacle component carries one in `obstacleType`; the
// values index nothing but are stored in track data, so they must not be renumbered.

#include <cstdint>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

enum class ObstacleType : int32_t {
    Interactable = 0,    // breaks apart when hit
    FullyRotating = 1,   // turns continuously
    SemiRotating = 2,    // swings between two angles
    Bouncing = 3,        // rises and falls
    ShutOpen = 4,        // swings fast one way, slowly back, pausing at the ends
    Roller = 5,          // rolling body released by a spawner
    StraightMoving = 6,  // slides between two points
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
