#pragma once
// Stand-ins that get a player from the launcher through races while the parts that will do it
// are still to come. Each is named for what it replaces and goes once that exists:
// - LetTheGameLaunchUntilRemoteConfigExists: the remote configuration client sets the flag the
//   first scene switch waits for besides the splash's.

namespace Content {

// Lets the session's first scene switch go ahead once the splash has played (no remote check
// holds it back yet). Call once the launcher scene is loaded; the level manager has already
// asked for the current level's theme scene.
void LetTheGameLaunchUntilRemoteConfigExists();

}  // namespace Content
