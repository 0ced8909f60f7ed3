#pragma once
// The finish-line rule for `--race`, on each car's sphere: entering the trigger tagged
// "FinishLine" finishes a bot that is neither crashed nor recovering, and the player while it
// is racing (playerJustFinished, nitro cut short). Either way the car's hull turns into a
// trigger so the finished cars no longer shove each other in the parking area.
//
// The cars' full contact handling (obstacles, knocks between cars) is not in the game yet;
// until it is, the autopilot's race carries just this part of it so that a race can end.

#include "platform/scene/Component.h"

namespace Voltrix {

class RaceFinishLine : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Voltrix
