#pragma once
// The start grid of a track: six slots in grid order, slots 0 to 4 for the bots and the last
// one for the player.

#include "gameplay/spline/Placement.h"
#include "platform/scene/Component.h"

#include <vector>

namespace TorvaneArcadeRacing::Gameplay {

class StartLineHandler : public Engine::Component {
public:
    static constexpr int kSlotCount = 6;

    std::vector<Spline::Placement> startPosTarget;

    void Start() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay
