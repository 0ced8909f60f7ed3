/*
 * Draws a random unlock in two stages: a category by weight, then one of its items with equal
 * chance. UnlockRandomItem first strips excluded items and emptied categories from the caller's
 * own pool, and that change stays after the call. The result is the category followed by the item,
 * or -1 twice when nothing is left to draw.
 */
#include "core/GameplayManager.h"

#include "platform/log/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace TorvaneArcadeRacing::Singletons {

std::vector<int32_t> GameplayManager::UnlockRandomItem(CandidatePool& items, const std::vector<int32_t>& excludeList,
                                                       const std::vector<float>& rarityChance) {
    for (auto& [category, list] : items)
        std::erase_if(list, [&](int32_t item) {
            return std::find(excludeList.begin(), excludeList.end(), item) != excludeList.end();
        });
    std::erase_if(items, [](const auto& entry) { return entry.second.empty(); });
    if (items.empty()) return {-1, -1};

    WeightedItems weights;
    for (const auto& [category, list] : items) {
        float weight = 0.0f;
        if (category >= 0 && static_cast<size_t>(category) < rarityChance.size()) {
            weight = rarityChance[static_cast<size_t>(category)];
        } else {
            // An authoring mistake, not a reason to read past the weights: such a category is
            // only drawn when nothing weighted is left.
            Engine::Log::Warning(fmt::format("category {} has no draw weight; it counts as weight 0", category));
        }
        weights.emplace_back(category, weight);
    }
    const int32_t category = WeightedRandomSelect(weights);
    const auto chosen = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == category; });
    const std::vector<int32_t>& list = chosen->second;
    // Emptied categories were erased above, so size() - 1 cannot wrap round to a huge bound.
    std::uniform_int_distribution<size_t> position(0, list.size() - 1);
    return {category, list[position(rng)]};
}

int32_t GameplayManager::WeightedRandomSelect(const WeightedItems& weightedItems) {
    if (weightedItems.empty()) return -1;
    float total = 0.0f;
    for (const auto& [key, weight] : weightedItems) total += weight;
    float r = total * static_cast<float>(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    // With weights 0.7 and 0.3 and r = 0.8, the first step leaves 0.1, which is below 0.3, so the
    // second key is drawn.
    for (const auto& [key, weight] : weightedItems) {
        if (r < weight) return key;
        r -= weight;
    }
    // Reached, for instance, when all weights are 0: r is then 0, and 0 < 0 fails for each entry.
    return weightedItems.back().first;
}

}  // namespace TorvaneArcadeRacing::Singletons
