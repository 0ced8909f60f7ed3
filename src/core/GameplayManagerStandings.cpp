#include "core/GameplayManager.h"

#include "gameplay/player/SphereController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace TorvaneArcadeRacing::Singletons {

std::vector<int32_t> GameplayManager::GetSortedOrder(const std::vector<float>& distances) {
    const size_t n = distances.size();
    // A broken distance sorts as the least progress instead of breaking the sort's ordering.
    auto key = [&](size_t slot) {
        float d = distances[slot];
        return std::isnan(d) ? -std::numeric_limits<float>::infinity() : d;
    };
    std::vector<size_t> slots(n);
    std::iota(slots.begin(), slots.end(), size_t{0});
    // Stable and ascending: equal distances keep slot order, so the higher slot ends up
    // nearer the front once places are counted from the back.
    std::stable_sort(slots.begin(), slots.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<int32_t> positions(n, 0);
    for (size_t k = 0; k < n; ++k) positions[slots[k]] = static_cast<int32_t>(n - 1 - k);
    return positions;
}

void GameplayManager::UpdatePositions() {
    for (const auto& ref : playersSphereControllers) {
        Gameplay::Player::SphereController* car = ref.Get();
        if (!car) continue;
        const int32_t slot = car->initialPosition;
        if (slot < 0 || static_cast<size_t>(slot) >= playersPosition.size()) continue;
        car->currentPosition = playersPosition[static_cast<size_t>(slot)];
        if (car->IsPlayer()) currentPlayerRank = car->currentPosition;
    }
}

}  // namespace TorvaneArcadeRacing::Singletons
