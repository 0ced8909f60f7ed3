#pragma once
// The car catalogue with the player's live per-car lists (one entry per car). The authored
// lists are the first-run values; the progress loader replaces them with the saved ones, and
// every screen and the race read and change these same lists.

#include "core/CarStatsData.h"

#include <cstdint>
#include <vector>

struct GameDataSOScript {
    std::vector<CarStatsData> carStatsDatas;
    std::vector<int32_t> carUpgradeStage;
    std::vector<int32_t> tsUpgradeCount;
    std::vector<int32_t> hUpgradeCount;
    std::vector<int32_t> aUpgradeCount;
    // 0 locked, 1 available to buy, 2 owned.
    std::vector<int32_t> carUnlockStatus;
};
