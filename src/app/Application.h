#pragma once

namespace Voltrix {
// Parses the command line, picks the real or headless backends and runs the game.
int RunApplication(int argc, char** argv);
}
