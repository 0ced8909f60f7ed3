#pragma once
// Stand-ins that get a player from the launcher through races while the screens that will do it
// are still to come. Each is named for what it replaces and goes once that exists:
// - LetTheGameLaunchUntilRemoteConfigExists: the remote configuration client sets the flag the
//   first scene switch waits for besides the splash's;
// - NextLevelOnPressAfterFinishUntilResultScreenExists: the result screen's Continue advances
//   the level, saves and loads the next level's scene.

#include "platform/scene/Component.h"

namespace Content {

// Lets the session's first scene switch go ahead once the splash has played (no remote check
// holds it back yet).
// Call once the launcher scene is loaded; the level manager has already asked for the current
// level's theme scene. Also gives the proving ground, the level of last resort, the press below.
void LetTheGameLaunchUntilRemoteConfigExists();

// Once the player is over the line and the finish shot has had a moment, a fresh press (the
// finger lifted and put down again, or the drive key pressed anew) goes on to the next level:
// SwitchLevel, save, and load its scene, as the result screen's Continue will.
class NextLevelOnPressAfterFinishUntilResultScreenExists : public Engine::Component {
public:
    // Real seconds after the finish before a press counts, so the finger still held down as the
    // car crosses the line does not skip the finish shot.
    static constexpr double kPressDelay = 1.5;

    void Update() override;

private:
    double finishedAt_ = -1.0;
    bool released_ = false;
    bool done_ = false;
};

}  // namespace Content
