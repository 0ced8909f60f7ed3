// The car catalogue as the progress owner reads it.

#include "core/GameDataManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;

// Checks the car and paint catalogues from both sides: the shipped files must have the expected
// shape, and deliberately broken JSON must be refused with a message that points at the fault. The
// car tests use a live GameDataManager in an empty scene and read its complaints from the captured
// log. The paint tests call a static parser that returns its complaint in a string, so they need
// neither scene nor log.
std::string StorageText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string rather than an exception, so the failure
    // shows up when the caller parses it.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime and a loaded scene come first, because the manager is created as a component
        // on an object in that scene.
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
        manager = Engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
        // Capture begins after the manager exists, so messages from its creation stay out of the
        // string the tests search.
        Engine::Log::SetCapture(&log);
    }
    void TearDown() override {
        // The log holds a pointer to a member of this fixture, so it is detached before anything
        // is torn down.
        Engine::Log::SetCapture(nullptr);
        rt.reset();
    }

    // Declared before the runtime that is built on it, so it is destroyed after it.
    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    GameDataManager* manager = nullptr;
    std::string log;
};

TEST_F(GameDataManagerTest, TheShippedCatalogueHoldsTenCarsWithRisingPricesAndFirstRunLists) {
    ASSERT_EQ(GameDataManager::Instance(), manager);
    const auto& data = manager->gameData;
    ASSERT_EQ(data.carStatsDatas.size(), 10u);
    std::set<std::string> names;
    for (size_t i = 0; i < 10; ++i) {
        const CarStatsData& car = data.carStatsDatas[i];
        SCOPED_TRACE("car " + std::to_string(i));
        EXPECT_FALSE(car.displayName.empty());
        names.insert(car.displayName);
        EXPECT_EQ(car.upgradeCost.size(), 15u);
        EXPECT_TRUE(std::is_sorted(car.upgradeCost.begin(), car.upgradeCost.end()));
        EXPECT_GE(car.minTopSpeedVis, 180.0f);
        EXPECT_LE(car.maxTopSpeedVis, 300.0f);
        EXPECT_LT(car.minTopSpeedVis, car.maxTopSpeedVis);
        // These three checks look at the lowest physics values only: 50 to 70 for top speed, 2.5
        // to 3.5 for handling and 0.4 to 0.6 for acceleration.
        EXPECT_NEAR(car.minTopSpeedPhy, 60.0f, 10.0f);
        EXPECT_NEAR(car.minHandlingPhy, 3.0f, 0.5f);
        EXPECT_NEAR(car.minAccelPhy, 0.5f, 0.1f);
        EXPECT_GE(car.upgradeCost.size(), 15u);
        if (i > 0) {
            EXPECT_GT(car.requiredStars, data.carStatsDatas[i - 1].requiredStars);
        }
        // Cash cars and diamond cars each rise in price.
        if (i > 0 && i != 7) {
            // Car 7 is skipped because it is the first one priced in diamonds and cannot be
            // compared with car 6, which costs cash. Cars 8 and 9 are compared with the diamond
            // car before them.
            EXPECT_GT(car.carPrice, data.carStatsDatas[i - 1].carPrice);
        }
    }
    EXPECT_EQ(names.size(), 10u) << "every car has its own name";
    // Diamond cars cost diamonds: a few hundred, not the cash cars' thousands.
    EXPECT_LT(data.carStatsDatas[7].carPrice, data.carStatsDatas[6].carPrice / 10);
    // One entry per car: only car 0 starts at 2, and the 1s fall on cars 7 to 9, the same ones the
    // price checks treat as diamond cars.
    EXPECT_EQ(data.carUnlockStatus, (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(data.tsUpgradeCount, std::vector<int32_t>(10, 0));
    EXPECT_EQ(data.carUpgradeStage, std::vector<int32_t>(10, 0));
}

TEST_F(GameDataManagerTest, ABrokenCatalogueIsLoggedNamingFileCarAndFieldAndLeavesNoCars) {
    // One good car to build broken ones from: each case changes one field.
    const std::string good =
        R"("displayName": "Razor", "carPrice": 100, "requiredStars": 2, "minTopSpeedVis": 200, "maxTopSpeedVis": 240,
        "minHandlingVis": 50, "maxHandlingVis": 60, "minAccelVis": 50, "maxAccelVis": 60,
        "minTopSpeedPhy": 50, "maxTopSpeedPhy": 60, "minHandlingPhy": 2.5, "maxHandlingPhy": 3,
        "minAccelPhy": 0.4, "maxAccelPhy": 0.5)";
    // Appends the changed field after the good ones, so for a repeated key the test relies on the
    // last value winning. The first car stays good, which means a message must name car 1 to be
    // right.
    auto second = [&](const std::string& changed) {
        return "{\"cars\": [{" + good + "}, {" + good + ", " + changed + "}]}";
    };
    struct Case {
        std::string text;
        std::string why;
    };
    // Each text is paired with a fragment its log message must contain. Besides wrong types they
    // cover numbers too large for their field, such as 1e39, which is beyond a float's 3.4e38, and
    // a pair that is wrong only together: a minAccelPhy of 0.9 against the maximum of 0.5. The
    // last car has no name, so its message can give only the index.
    const Case cases[] = {
        {"{ \"cars\": [", "broken.json: not valid JSON"},
        {"[1, 2]", "no \"cars\" list"},
        {"{\"cars\": []}", "lists 0 cars"},
        {second(R"("carPrice": "cheap")"), "car 1 (\"Razor\"): field \"carPrice\" is not a number"},
        {second(R"("carPrice": 1e300)"), "broken.json: car 1 (\"Razor\"): field \"carPrice\" is 1e+300"},
        {second(R"("carPrice": 2.5)"), "field \"carPrice\" is 2.5, expected a whole number"},
        {second(R"("upgradeCost": [1, 2])"), "field \"upgradeCost\" is not a list of 15"},
        {second(R"("upgradeCost": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1e300])"), "field \"upgradeCost[14]\""},
        {second(R"("maxTopSpeedVis": 3e9)"), "field \"maxTopSpeedVis\" is 3000000000.0"},
        {second(R"("minTopSpeedVis": 0)"), "field \"minTopSpeedVis\" is 0"},
        {second(R"("maxTopSpeedPhy": 1e39)"), "field \"maxTopSpeedPhy\""},
        {second(R"("minTopSpeedPhy": -5)"), "field \"minTopSpeedPhy\" is -5"},
        {second(R"("minHandlingPhy": 0)"), "field \"minHandlingPhy\" is 0"},
        {second(R"("minAccelPhy": 0.9)"), "field \"minAccelPhy\" is above \"maxAccelPhy\""},
        {"{\"cars\": [{\"minTopSpeedVis\": 200, \"maxTopSpeedVis\": 220}]}", "car 0: field \"minTopSpeedPhy\" is missing"},
    };
    for (const Case& c : cases) {
        // Without this, a message left from an earlier case could satisfy the search.
        log.clear();
        EXPECT_FALSE(manager->LoadCatalogueText(c.text, "broken.json")) << c.text;
        // The manager starts with the shipped cars, so the first case proves that a failed load
        // drops the old list instead of keeping it.
        EXPECT_TRUE(manager->gameData.carStatsDatas.empty());
        EXPECT_TRUE(manager->gameData.carUnlockStatus.empty());
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_EQ(manager->FindCarStats(0), nullptr);
    }
    // The same manager recovers after the failures. This text also shows what is allowed: a price
    // of 0, no upgradeCost field, and two cars with the same name.
    EXPECT_TRUE(manager->LoadCatalogueText(second(R"("carPrice": 0)"), "good.json")) << log;
    EXPECT_EQ(manager->FindCarStats(1)->displayName, "Razor");
    EXPECT_FALSE(manager->LoadCatalogue("/nonexistent/cars.json"));
    EXPECT_NE(log.find("cannot be read"), std::string::npos);
}

TEST_F(GameDataManagerTest, ASecondManagerDestroysItself) {
    auto* second = Engine::GameObject::Create("Second")->AddComponent<GameDataManager>();
    // The extra manager is gone only after a frame has run, so from here its pointer is compared
    // but not followed.
    rt->StepFrame(1.0 / 60.0);
    EXPECT_EQ(GameDataManager::Instance(), manager);
    EXPECT_NE(second, manager);
    EXPECT_EQ(Engine::FindObjectOfType<GameDataManager>(), manager);
}

}  // namespace

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;

TEST(PaintCatalogueTest, TheShippedPaintsGiveEveryCarADefaultAndEverySkinItsOwnGeneratedTexture) {
    std::string error;
    // The 10 is the number of cars the paint file has to serve, and both default lists below must
    // match it.
    const auto data = CarCustomizationData::FromJsonText(
        StorageText(GameDataManager::DefaultPaintCataloguePath()), 10, "paints.json", error);
    ASSERT_TRUE(data) << error;
    const CarSkinsData& skins = data->carSkinsData;
    EXPECT_EQ(skins.randomBuyPrice, 750);
    // The three weights go with skin categories 0, 1 and 2, which the category check at the end
    // expects to find in use.
    EXPECT_EQ(skins.categoryRarity, (std::vector<float>{50, 30, 20}));
    ASSERT_EQ(skins.carDefaultSkin.size(), 10u);
    ASSERT_EQ(data->carRimColorData.carDefaultRimColor.size(), 10u);
    std::set<int32_t> categories;
    std::set<std::string> looks;
    for (const CarSkins& skin : skins.allSkin) {
        SCOPED_TRACE(skin.skinName);
        ASSERT_TRUE(skin.skinTexture && skin.skinDisplaySprite);
        EXPECT_EQ(skin.skinTexture->width(), PaintPatterns::kSkinTextureSize);
        EXPECT_EQ(skin.skinDisplaySprite->GetPixel(0, 0).a, 0.0f) << "the picture is a round swatch";
        categories.insert(skin.skinCategory);
        // The raw pixel bytes serve as the key, so two skins with identical textures collapse into
        // one entry and the size comparison below fails.
        looks.insert(std::string(skin.skinTexture->pixels().begin(), skin.skinTexture->pixels().end()));
    }
    EXPECT_EQ(looks.size(), skins.allSkin.size()) << "no two skins look the same";
    EXPECT_EQ(categories, (std::set<int32_t>{0, 1, 2})) << "every rarity has something to draw";
    for (const CarRimColor& rim : data->carRimColorData.allRimColor) EXPECT_TRUE(rim.rimColorDisplaySprite);
}

TEST(PaintCatalogueTest, ABrokenPaintCatalogueNamesTheEntryAndTheField) {
    const std::string skin = R"({"name": "A", "pattern": "solid", "colors": ["#FF0000"]})";
    const std::string rim = R"({"name": "R", "color": "#00FF00"})";
    // The default rim list always holds exactly one rim, so the result fits a catalogue for one
    // car. Only the skins and the full rim list vary.
    auto catalogue = [&](const std::string& skinSection, const std::string& allRims) {
        return R"({"skins": )" + skinSection + R"(, "rims": {"randomBuyPrice": 10, "categoryRarity": [1],
            "carDefaultRimColor": [)" + rim + "], \"allRimColor\": " + allRims + "}}";
    };
    // The number of weights sets which categories a skin may use: with \"[50]\" only category 0
    // exists, so a skin in category 1 is refused as outside 0 to 0.
    auto skins = [&](const std::string& price, const std::string& weights, const std::string& all) {
        return R"({"randomBuyPrice": )" + price + R"(, "categoryRarity": )" + weights +
               R"(, "carDefaultSkin": [)" + skin + R"(], "allSkin": )" + all + "}";
    };
    const std::string goodSkins = skins("750", "[50, 30, 20]", "[" + skin + "]");
    struct Case {
        std::string text, why;
    };
    const Case cases[] = {
        {"{", "paints.json: not valid JSON"},
        {catalogue(skins("1e300", "[50]", "[" + skin + "]"), "[" + rim + "]"), "field \"randomBuyPrice\" is 1e+300"},
        {catalogue(skins("750", "[0, 0]", "[" + skin + "]"), "[" + rim + "]"), "no weight above 0"},
        {catalogue(skins("750", "[50, -1]", "[" + skin + "]"), "[" + rim + "]"), "categoryRarity[1]"},
        {catalogue(skins("750", "[50]", R"([{"name": "B", "pattern": "solid", "colors": ["#FF0000"], "category": 1}])"),
                   "[" + rim + "]"),
         "allSkin[0]: field \"category\" is 1, expected a whole number from 0 to 0"},
        {catalogue(skins("750", "[50]", R"([{"name": "B", "pattern": "plaid", "colors": ["#FF0000"]}])"), "[" + rim + "]"),
         "allSkin[0]: field \"pattern\""},
        {catalogue(skins("750", "[50]", R"([{"name": "B", "pattern": "solid", "colors": ["red"]}])"), "[" + rim + "]"),
         "field \"colors[0]\" is not a colour"},
        {catalogue(goodSkins, R"([{"name": "R", "color": "#00FF00", "metallic": 2}])"),
         "\"rims\" allRimColor[0]: field \"metallic\" is 2"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Parsed for one car, to agree with the single default skin and rim; otherwise the count
        // itself could be the error reported.
        EXPECT_FALSE(CarCustomizationData::FromJsonText(c.text, 1, "paints.json", error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    // The text is good and only the car count changes: two cars against one default entry fails,
    // while the same text for one car passes below.
    EXPECT_FALSE(CarCustomizationData::FromJsonText(catalogue(goodSkins, "[" + rim + "]"), 2, "paints.json", error));
    EXPECT_NE(error.find("one per car"), std::string::npos) << error;
    EXPECT_TRUE(CarCustomizationData::FromJsonText(catalogue(goodSkins, "[" + rim + "]"), 1, "paints.json", error))
        << error;
}

}  // namespace
