#pragma once

namespace Voltrix {
// Parses the command line, picks the real or headless backends and runs the game.
// Exit codes: 0 after a normal quit, 1 when the game cannot start (no display), 2 for a usage error.
int RunApplication(int argc, char** argv);

// The one line a player sees when there is no screen to open a window on.
inline constexpr const char* kNoDisplayMessage =
    "No display found: set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
}  // namespace Voltrix
