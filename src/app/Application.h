#pragma once

#include "app/CommandLine.h"
#include "app/EngineHost.h"

namespace Voltrix {
// Parses the command line, picks the real or headless backends and runs the game.
// Exit codes: 0 after a normal quit, 1 when the game cannot start (no display, a track that
// cannot be read, the profile in use by another copy), 2 for a usage error.
int RunApplication(int argc, char** argv);

inline constexpr int kProfileInUseExitCode = 1;

// The orientation the game starts in: the flag, else the shape of --size, else the game's own
// default. The game and the device both hear of it, so layouts, camera and window agree.
void ApplyStartOrientation(const LaunchOptions& options);
// Host settings for the options, once the start orientation is applied. A --size of the other
// shape is turned to fit it.
HostOptions MakeHostOptions(const LaunchOptions& options);

// The one line a player sees when there is no screen to open a window on.
inline constexpr const char* kNoDisplayMessage =
    "No display found: set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
}  // namespace Voltrix
