#pragma once
// Builds a track's obstacles from its data: the component of each kind with its tuning, its
// model and colliders, its effects and sounds, and the start triggers across the road that the
// obstacles wait for.

#include "content/track/TrackData.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Content::Obstacles {

struct ObstacleBuildStats {
    int obstacles = 0;
    int props = 0;
    int triggers = 0;
};

// Everything goes under one child of `trackRoot` named "Obstacles".
Engine::GameObject* BuildTrackObstacles(const TorvaneArcadeRacing::Content::TrackData& track,
                                        Engine::Transform& trackRoot, ObstacleBuildStats* stats = nullptr);

}  // namespace Content::Obstacles
