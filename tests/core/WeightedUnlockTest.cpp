// The weighted draw behind the paint shop: category frequencies over many seeded draws, owned
// items never drawn, the pool pruned in place, and the exhausted pool.

#include "core/GameplayManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using Pool = GameplayManager::CandidatePool;

// Indexed by category number. The weights are relative and need not add up to 100, since the
// shares are worked out among the categories still open.
const std::vector<float> kWeights = {50, 30, 20};

// Maps each category to its item ids. No id appears twice, so an owned id removes an item from one
// category only.
Pool ThreeCategories() {
    return {{0, {1, 2, 3, 4}}, {1, {5, 6, 7}}, {2, {8, 9}}};
}

TEST(WeightedUnlockTest, CategoriesComeUpByWeightAmongThoseWithSomethingLeft) {
    struct Case {
        const char* name;
        std::vector<int32_t> owned;
        std::map<int32_t, double> expected;
    };
    // With category 0 gone, 30 and 20 are shared out over 50, giving 0.6 and 0.4. The owned id 0
    // in the first case matches no item, so nothing is pruned there.
    const Case cases[] = {
        {"all three open", {0}, {{0, 0.5}, {1, 0.3}, {2, 0.2}}},
        {"category 0 fully owned", {0, 1, 2, 3, 4}, {{1, 0.6}, {2, 0.4}}},
        {"only category 2 left", {1, 2, 3, 4, 5, 6, 7}, {{2, 1.0}}},
    };
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameplayManager session;
        // A fixed seed per case makes the counts repeatable and independent of the order of the
        // cases.
        session.rng.seed(1234);
        std::map<int32_t, int> counts;
        std::map<int32_t, int> items;
        for (int i = 0; i < kDraws; ++i) {
            // Rebuilt for every draw because UnlockRandomItem prunes the pool it is given.
            Pool pool = ThreeCategories();
            const std::vector<int32_t> drawn = session.UnlockRandomItem(pool, c.owned, kWeights);
            // The result is the category followed by the item.
            ASSERT_EQ(drawn.size(), 2u);
            ++counts[drawn[0]];
            ++items[drawn[1]];
            ASSERT_EQ(std::count(c.owned.begin(), c.owned.end(), drawn[1]), 0) << "an owned item came up";
        }
        // For a share of 0.5 over 20000 draws the standard deviation is about 0.0035, so 0.015
        // leaves roughly four of them.
        for (const auto& [category, share] : c.expected)
            EXPECT_NEAR(counts[category] / double(kDraws), share, 0.015) << "category " << category;
        // Equal sizes mean that no category outside the expected ones was ever drawn.
        EXPECT_EQ(counts.size(), c.expected.size());
        // Within a category every item is as likely: category 1's three items share its 30%.
        if (c.expected.count(1) && c.expected.at(1) == 0.3) {
            for (int32_t item : {5, 6, 7}) EXPECT_NEAR(items[item] / double(kDraws), 0.1, 0.012) << item;
        }
    }
}

TEST(WeightedUnlockTest, TheCallersPoolIsPrunedOfOwnedItemsAndAnExhaustedPoolGivesNothing) {
    GameplayManager session;
    session.rng.seed(5);
    Pool pool = ThreeCategories();
    // Owning 1 to 4 empties category 0, which is erased, and owning 6 leaves 5 and 7 in category
    // 1.
    const std::vector<int32_t> drawn = session.UnlockRandomItem(pool, {1, 2, 3, 4, 6}, kWeights);
    EXPECT_EQ(pool, (Pool{{1, {5, 7}}, {2, {8, 9}}})) << "owned items and the emptied category are gone";
    EXPECT_NE(drawn[0], 0);

    Pool owned = ThreeCategories();
    // With nothing left to draw, both values are -1, so callers must check before using them as
    // ids.
    EXPECT_EQ(session.UnlockRandomItem(owned, {1, 2, 3, 4, 5, 6, 7, 8, 9}, kWeights), (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(owned.empty());
    Pool empty;
    EXPECT_EQ(session.UnlockRandomItem(empty, {}, kWeights), (std::vector<int32_t>{-1, -1}));
}

TEST(WeightedUnlockTest, WeightZeroIsNeverChosenUnlessEveryWeightIsZero) {
    GameplayManager session;
    session.rng.seed(99);
    for (int i = 0; i < 2000; ++i) ASSERT_NE(session.WeightedRandomSelect({{0, 0.0f}, {1, 1.0f}, {2, 0.0f}}), 0);
    EXPECT_EQ(session.WeightedRandomSelect({{4, 0.0f}, {7, 0.0f}}), 7) << "all zero: the last key";
    EXPECT_EQ(session.WeightedRandomSelect({}), -1);
    // A category beyond the weights is never drawn while a weighted one is left.
    Pool pool = {{5, {1}}, {0, {2}}};
    // Category 5 has no entry among the three weights, yet its item is unowned and stays in the
    // pool, so only the weighting keeps it from being drawn.
    for (int i = 0; i < 200; ++i) {
        Pool copy = pool;
        ASSERT_EQ(session.UnlockRandomItem(copy, {}, kWeights)[0], 0);
    }
}

}  // namespace
