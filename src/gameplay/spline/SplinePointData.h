#pragma once
// One hand-placed anchor of a track's centre line, with its Bezier handles and the values the
// driving model reads while a car heads for it.

#include "gameplay/spline/Placement.h"

namespace TorvaneArcadeRacing::Gameplay::Spline {

struct SplinePointData {
    // The anchor on the centre line. Its up axis is the road's up where a car is airborne.
    Placement point;
    // Outgoing handle towards the next anchor.
    Placement forwardPoint;
    // Incoming handle from the previous anchor.
    Placement backwardPoint;
    // Half-width of the drivable band. Cars read the value of the anchor they are heading for
    // (the first one not yet passed), so in play it governs the stretch that ends here.
    float offsetDistance = 8.0f;
    // The stretch leading to this anchor is entered from a jump: airborne cars use the weaker
    // in-air gravity there.
    bool fromAir = false;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Spline
