#pragma once
// Getting from the launcher into a race while the splash, the remote configuration, the level
// manager and the home screen are still to come: the launcher goes straight to the proving
// ground, and a press on the grid starts the race. Each piece gives way to the real screen or
// manager once that exists.

#include "platform/scene/Component.h"

namespace Content {

// Lets the session launch (no splash or remote check holds it back yet) and switches to the
// proving-ground race. Call once the launcher scene is loaded.
void StartFirstRace();

// On the grid, the first press of the finger (mouse, touch, or the drive key or button)
// starts the race, as the home screen's start area will.
class PressToStart : public Engine::Component {
public:
    void Update() override;
};

}  // namespace Content
