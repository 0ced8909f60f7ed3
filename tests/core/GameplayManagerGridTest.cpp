// The race grid as the session builds it from the rig and body templates, the paint of the
// player's car, and the small display functions the HUD and the garage use.

#include "content/rigs/RaceFixture.h"
#include "content/visuals/CarMaterials.h"
#include "content/visuals/CarTemplates.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "gameplay/track/StartLineHandler.h"

#include <set>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereFollower;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;

class GridTest : public RaceFixture {
protected:
    // The flag has to be set before the base SetUp runs, so that no race is loaded until the
    // templates are registered and the paints shared. The tests then load the race themselves,
    // after setting the seed or the selected car.
    void SetUp() override {
        loadRaceScene = false;
        RaceFixture::SetUp();
        Content::Visuals::RegisterCarTemplates(*rt);
        Content::Visuals::ShareCarPaints(gameData());
    }
    // The body templates' names of what hangs under a car's wheels ("Car_3", "BotCar_7").
    std::vector<std::string> BodiesOf(int slot) {
        // A slot outside the list throws and fails the test; a slot whose follower or wheels are
        // missing gives an empty list, which no expectation here accepts.
        std::vector<std::string> names;
        const SphereFollower* follower = session().playersSphereFollowers.at(static_cast<size_t>(slot)).Get();
        if (!follower || !follower->wheelsController) return names;
        for (const Engine::Transform* child : follower->wheelsController->transform().children())
            names.push_back(child->gameObject().name());
        return names;
    }
};

TEST_F(GridTest, ThePlayerTakesTheLastSlotAndFiveBotsFiveDifferentBodies) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The bots' bodies are drawn from this generator while the race loads, so the seed has to
        // come first. The eight loads share one session, so six controllers each time also shows
        // that the list does not grow from race to race.
        session().rng.seed(seed);
        LoadRace();
        ASSERT_EQ(session().playersSphereControllers.size(), 6u);
        EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
        EXPECT_EQ(&car(5), ReferenceHolder::Instance()->playerSphereController.Get());
        EXPECT_EQ(session().playersSphereFollowers[5].Get(), ReferenceHolder::Instance()->playerSphereFollower.Get());
        // Body names count from 1 and car indices from 0, so the selected car 0 is Car_1.
        EXPECT_EQ(BodiesOf(5), std::vector<std::string>{"Car_1"});
        EXPECT_EQ(session().currentCarGO->name(), "Car_1");
        std::set<std::string> botBodies;
        for (int slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(car(slot).initialPosition, slot);
            EXPECT_EQ(car(slot).transform().root()->gameObject().name(), "Bot_" + std::to_string(slot));
            const auto bodies = BodiesOf(slot);
            ASSERT_EQ(bodies.size(), 1u);
            botBodies.insert(bodies.front());
        }
        EXPECT_EQ(botBodies.size(), 5u) << "no two bots share a body";
        for (const std::string& body : botBodies) {
            // Cuts off the seven characters of the prefix, so BotCar_7 gives 7. A body with a
            // shorter name or no number makes substr or stoi throw, which fails the test too.
            const int n = std::stoi(body.substr(std::string("BotCar_").size()));
            EXPECT_TRUE(n >= 1 && n <= 10) << body;
        }
    }
}

TEST_F(GridTest, ACarThatIsNotOwnedFallsBackToTheFirstAndTheFallbackIsKept) {
    struct Case {
        int selected;
        int status;
        std::string body;
        int keptSelection;
    };
    // Status 2 alone counts as owned, so car 3 drives as Car_4 in the third case only; in the
    // others the stored selection itself is reset to 0.
    const Case cases[] = {
        {3, 1, "Car_1", 0},  // available to buy is not owned
        {3, 0, "Car_1", 0},
        {3, 2, "Car_4", 3},
        {42, 2, "Car_1", 0},  // no such car
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.selected) + " status " + std::to_string(c.status));
        gameData().gameData.carUnlockStatus.assign(10, 0);
        // Car 0 has to be owned, as it is the one fallen back to. Index 42 has no status entry,
        // hence the bound in the next line.
        gameData().gameData.carUnlockStatus[0] = 2;
        if (c.selected < 10) gameData().gameData.carUnlockStatus[static_cast<size_t>(c.selected)] = c.status;
        gameData().currentSelectedCarIndex = c.selected;
        LoadRace();
        EXPECT_EQ(BodiesOf(5), std::vector<std::string>{c.body});
        EXPECT_EQ(gameData().currentSelectedCarIndex, c.keptSelection);
    }
}

TEST_F(GridTest, SwitchCarReplacesTheBodyAndALateBodyOfAnOlderRequestIsDropped) {
    LoadRace();
    gameData().gameData.carUnlockStatus[4] = 2;
    gameData().gameData.carUnlockStatus[6] = 2;
    gameData().currentSelectedCarIndex = 4;
    // A body arrives some time after its request. Two requests are pending when the frames run,
    // and just one body may remain: Car_7 for index 6, without Car_5 beside it.
    session().SwitchCar();
    gameData().currentSelectedCarIndex = 6;
    session().SwitchCar();  // before the first body arrived
    Frames(2);
    EXPECT_EQ(BodiesOf(5), std::vector<std::string>{"Car_7"});
    EXPECT_EQ(session().currentCarGO->name(), "Car_7");
    EXPECT_EQ(session().playersSphereControllers[5].Get(), &player());
}

TEST_F(GridTest, TheSelectedPaintOrTheCarsOwnDefaultGoesOnTheSharedMaterials) {
    auto& data = gameData();
    ASSERT_GE(data.customizationData.carSkinsData.allSkin.size(), 3u);
    ASSERT_GE(data.customizationData.carRimColorData.allRimColor.size(), 3u);
    data.selectedSkinIndex[2] = 0;
    data.selectedRimColorIndex[2] = 2;
    GameplayManager::SetCustomization(2);
    const auto& skins = data.customizationData.carSkinsData;
    // Skin 0 is the car's own paint, not the first skin of the shared list.
    EXPECT_EQ(data.skinMaterial->mainTexture(), skins.carDefaultSkin[2].skinTexture);
    EXPECT_NE(data.skinMaterial->mainTexture(), skins.allSkin[0].skinTexture);
    EXPECT_FLOAT_EQ(data.skinMaterial->GetFloat("_Metallic"), skins.carDefaultSkin[2].metallicValue);
    const auto& rim = data.customizationData.carRimColorData.allRimColor[2];
    EXPECT_EQ(data.rimMaterial->GetColor("_BaseColor"), rim.rimColor);
    EXPECT_FLOAT_EQ(data.rimMaterial->GetFloat("_Smoothness"), rim.smoothnessValue);

    // Selection 1 is entry 1 of the shared list, not entry 0: the special meaning of 0 does not
    // shift the others.
    data.selectedSkinIndex[2] = 1;
    GameplayManager::SetCustomization(2);
    EXPECT_EQ(data.skinMaterial->mainTexture(), skins.allSkin[1].skinTexture);
}

TEST_F(GridTest, AStartLineWithoutSixSlotsSpawnsNothing) {
    LoadTrackJson(R"({"format": 1, "anchors": [{"position": [0, 0, 0]}, {"position": [0, 0, 500]}],
        "checkpoints": [{"along": 10}],
        "startSlots": [{"along": 20}, {"along": 25}, {"along": 30}, {"along": 35}, {"along": 40}, {"along": 45}],
        "parkingSlots": [{"along": 450}, {"along": 452}, {"along": 454}, {"along": 456}, {"along": 458}, {"along": 460}],
        "finishLine": {"along": 400}})");
    ASSERT_EQ(session().playersSphereControllers.size(), 6u);
    auto* start = ReferenceHolder::Instance()->startLineHandler.Get();
    // The full track gave six cars; now one of the six slots is taken away and the list emptied,
    // so a car spawned by the direct call would be seen. Five slots do not give five cars but
    // none.
    start->startPosTarget.pop_back();
    session().playersSphereControllers.clear();
    session().SpawnBots();
    Frames(2);
    EXPECT_TRUE(session().playersSphereControllers.empty());
}

// ---- display functions ----------------------------------------------------------------------

TEST(GameplayManagerDisplay, StatsOrdinalsAndSuperscripts) {
    // The maximum comes first, then the base, then the upgrade count out of 15: 200 + (300 - 200)
    // * 6 / 15 = 240. With 0 it is the base, with 15 the maximum.
    EXPECT_FLOAT_EQ(GameplayManager::FindCurrentStat(300, 200, 6), 240.0f);
    EXPECT_FLOAT_EQ(GameplayManager::FindCurrentStat(300, 200, 0), 200.0f);
    EXPECT_FLOAT_EQ(GameplayManager::FindCurrentStat(300, 200, 15), 300.0f);
    EXPECT_FLOAT_EQ(GameplayManager::FindCurrentStat(60, 52, 7), 52.0f + 8.0f * 7.0f / 15.0f) << "not whole steps";

    struct Ordinal {
        int pos;
        bool caps;
        const char* text;
    };
    // Positions count from 0, so 0 is 1st and 3 is 4th. Position 10 is 11th and does not take the
    // ending of 1st; a negative position gets th.
    const Ordinal ordinals[] = {{0, false, "st"}, {1, false, "nd"}, {2, false, "rd"}, {3, true, "TH"},
                                {0, true, "ST"},  {5, false, "th"}, {10, false, "th"}, {-1, false, "th"}};
    for (const Ordinal& o : ordinals) EXPECT_EQ(GameplayManager::PositionSideText(o.pos, o.caps), o.text) << o.pos;

    EXPECT_EQ(GameplayManager::SetSuperscriptText("2", GameplayManager::PositionSideText(1, false)), "2<sup>nd</sup>");
    EXPECT_EQ(GameplayManager::SetSuperscriptText("", ""), "<sup></sup>");
}

}  // namespace
}  // namespace VoltrixTests
