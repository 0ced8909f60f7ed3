#pragma once
// The level counters the bots' catch-up reads: the level number shown to the player and the
// number of levels. The level manager keeps them current as it loads levels; until it does,
// they describe a first pass through the levels (no level has been wrapped yet).

#include <cstdint>

namespace TorvaneArcadeRacing::Gameplay::Player {

struct LevelCounters {
    int32_t currentVisualLevel = 1;
    int32_t totalLevels = 0;

    static LevelCounters& Current() {
        static LevelCounters counters;
        return counters;
    }
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
