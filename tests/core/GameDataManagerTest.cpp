// The car catalogue as the progress owner reads it.

#include "core/GameDataManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;

// Creates the manager in an empty scene. Adding the component is enough to load the shipped
// catalogue, as the tests read it without stepping a frame.
class GameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
        manager = Engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
        // Capture starts after the manager exists, so the string holds only what the test itself
        // causes.
        Engine::Log::SetCapture(&log);
    }
    void TearDown() override {
        // The capture points at a member of this fixture and must be dropped before the fixture is
        // destroyed.
        Engine::Log::SetCapture(nullptr);
        rt.reset();
    }

    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    GameDataManager* manager = nullptr;
    std::string log;
};

TEST_F(GameDataManagerTest, TheShippedCatalogueHoldsTenCarsWithRisingPricesAndFirstRunLists) {
    ASSERT_EQ(GameDataManager::Instance(), manager);
    const auto& data = manager->gameData;
    ASSERT_EQ(data.carStatsDatas.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        const CarStatsData& car = data.carStatsDatas[i];
        SCOPED_TRACE("car " + std::to_string(i));
        EXPECT_GE(car.minTopSpeedVis, 180.0f);
        EXPECT_LE(car.maxTopSpeedVis, 300.0f);
        EXPECT_LT(car.minTopSpeedVis, car.maxTopSpeedVis);
        // The physics figures are checked as bands, here 50 to 70, so cars can be tuned without
        // touching the test.
        EXPECT_NEAR(car.minTopSpeedPhy, 60.0f, 10.0f);
        EXPECT_NEAR(car.minHandlingPhy, 3.0f, 0.5f);
        EXPECT_NEAR(car.minAccelPhy, 0.5f, 0.1f);
        EXPECT_GE(car.upgradeCost.size(), 15u);
        if (i > 0) {
            EXPECT_GT(car.requiredStars, data.carStatsDatas[i - 1].requiredStars);
        }
        // Cash cars and diamond cars each rise in price.
        if (i > 0 && i != 7) {
            // Car 7 is left out because the diamond prices begin there: its price is in another
            // currency than car 6's, so comparing the two means nothing.
            EXPECT_GT(car.carPrice, data.carStatsDatas[i - 1].carPrice);
        }
    }
    // One entry per car. The last three differ from the cars before them, the same split at index
    // 7 as in the prices.
    EXPECT_EQ(data.carUnlockStatus, (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(data.tsUpgradeCount, std::vector<int32_t>(10, 0));
    EXPECT_EQ(data.carUpgradeStage, std::vector<int32_t>(10, 0));
}

TEST_F(GameDataManagerTest, ABrokenCatalogueIsLoggedAndLeavesNoCars) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"{ \"cars\": [", "not valid JSON"},
        {"[1, 2]", "no \"cars\" list"},
        {"{\"cars\": [{\"carPrice\": \"cheap\"}]}", "wrong type"},
        {"{\"cars\": [{\"minTopSpeedVis\": 0, \"maxTopSpeedVis\": 200}]}", "must be positive"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message from the case before cannot satisfy the search
        // below.
        log.clear();
        EXPECT_FALSE(manager->LoadCatalogueText(c.text, "broken.json")) << c.text;
        // The manager came up with ten cars, so the first case also shows that a refused text
        // empties the old catalogue instead of keeping it.
        EXPECT_TRUE(manager->gameData.carStatsDatas.empty());
        EXPECT_TRUE(manager->gameData.carUnlockStatus.empty());
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        // Index 0 is out of range once the list is empty, and the lookup answers with null.
        EXPECT_EQ(manager->FindCarStats(0), nullptr);
    }
    EXPECT_FALSE(manager->LoadCatalogue("/nonexistent/cars.json"));
    EXPECT_NE(log.find("cannot be opened"), std::string::npos);
}

TEST_F(GameDataManagerTest, ASecondManagerDestroysItself) {
    auto* second = Engine::GameObject::Create("Second")->AddComponent<GameDataManager>();
    // The duplicate is gone only after a frame has run. From here on its pointer is compared but
    // not dereferenced.
    rt->StepFrame(1.0 / 60.0);
    EXPECT_EQ(GameDataManager::Instance(), manager);
    EXPECT_NE(second, manager);
    EXPECT_EQ(Engine::FindObjectOfType<GameDataManager>(), manager);
}

}  // namespace
