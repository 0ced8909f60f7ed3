// Whole races with the obstacles: the player's car hitting one and smashing props, and every
// shipped track raced by six AI drivers, all of whom must finish.

#include "content/rigs/RaceFixture.h"
#include "content/visuals/RaceRun.h"
#include "gameplay/obstacles/InteractableObstacles.h"
#include "gameplay/obstacles/InteractableSounds.h"
#include "gameplay/player/SphereController.h"
#include "support/ShippedTracks.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Obstacles::InteractableObstacles;
using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

class ObstacleRaceTest : public RaceFixture {
protected:
    void SetUp() override {
        loadRaceScene = false;
        RaceFixture::SetUp();
    }
};

// The centre lane of a straight: three crates, then a spinning top. The player's car holds its
// lane: it smashes the crates without losing its race and crashes on the top.
TEST_F(ObstacleRaceTest, PlayerSmashesThePropsInItsLaneThenCrashesOnTheObstacle) {
    LoadTrackJson(R"({"anchors": [{"position": [0, 0, -60]}, {"position": [0, 0, 400]}, {"position": [0, 0, 900]}],
      "checkpoints": [{"along": 70}, {"along": 300}],
      "startSlots": [{"along": 45, "across": -4}, {"along": 41, "across": 4}, {"along": 35, "across": -4},
                     {"along": 31, "across": 4}, {"along": 25, "across": -4}, {"along": 21, "across": 0}],
      "parkingSlots": [{"along": 700}, {"along": 702}, {"along": 704}, {"along": 706}, {"along": 708}, {"along": 710}],
      "finishLine": {"along": 650},
      "obstacles": [
        {"kind": "prop", "model": "crate", "along": 150, "across": 0, "count": 3, "spacing": [0, 0, 6]},
        {"kind": "static", "model": "spinningTop", "along": 340, "across": 0}
      ]})",
                  false);
    std::vector<InteractableObstacles*> crates;
    for (Engine::Component* c : rt->components())
        if (auto* p = dynamic_cast<InteractableObstacles*>(c)) crates.push_back(p);
    ASSERT_EQ(crates.size(), 3u);
    std::vector<Engine::Ref<Engine::GameObject>> crateObjects;
    for (auto* c : crates) crateObjects.push_back(&c->gameObject());
    StartRace();
    FingerDown();
    bool crashed = false, smashedBeforeCrash = false;
    float crashZ = 0.0f;
    for (int i = 0; i < 60 * 20 && !crashed; ++i) {
        Frame();
        if (GameplayManager::raceStatus == RaceStatus::Crashed) {
            crashed = true;
            crashZ = player().transform().position().z;
            smashedBeforeCrash =
                std::all_of(crates.begin(), crates.end(), [](InteractableObstacles* p) { return p->firstCollisionHappened; });
        }
        if (!crashed) {
            ASSERT_NE(GameplayManager::raceStatus, RaceStatus::Recover) << "props never crash a car";
        }
    }
    ASSERT_TRUE(crashed) << "the spinning top in the lane crashes the car";
    EXPECT_TRUE(smashedBeforeCrash) << "all three crates were hit on the way";
    EXPECT_NEAR(crashZ, 340.0f - 60.0f, 6.0f) << "at the obstacle, 340 m along the line";
    Seconds(6.0);
    for (const auto& crate : crateObjects) EXPECT_FALSE(crate) << "gone 5 s after their hit";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race) << "put back and racing again";
}

// Each shipped track raced with the AI at every wheel. Obstacles must leave it finishable by all
// six cars, and hard but fair: no track where every car crashes more than three times.
TEST(ObstacleLevelRaces, SixAIDriversFinishEveryTrackWithItsObstacles) {
    for (const auto& path : ShippedTracks()) {
        const std::string name = ShippedTrackName(path);
        SCOPED_TRACE(name);
        Content::Visuals::RaceRunOptions options;
        options.trackFile = path;
        options.aiDriver = true;
        options.seed = 5;
        TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSounds::SetSink(nullptr);
        Content::Visuals::RaceRun run(options, nullptr);
        run.StepFrame();
        ASSERT_TRUE(run.HasTrack());
        std::vector<int> crashes(6, 0);
        std::vector<double> finish(6, -1.0);
        std::vector<bool> wasCrashed(6, false);
        while (run.time() < 240.0 && std::any_of(finish.begin(), finish.end(), [](double t) { return t < 0; })) {
            run.StepFrame();
            auto* session = GameplayManager::Instance();
            for (size_t i = 0; i < 6 && session && i < session->playersSphereControllers.size(); ++i) {
                SphereController* car = session->playersSphereControllers[i].Get();
                if (!car) continue;
                const RaceStatus s = car->IsPlayer() ? GameplayManager::raceStatus : car->botStatus;
                const bool isCrashed = s == RaceStatus::Crashed;
                if (isCrashed && !wasCrashed[i]) ++crashes[i];
                wasCrashed[i] = isCrashed;
                if (finish[i] < 0 && (s == RaceStatus::FinishLine || (car->IsPlayer() && session->currentLvlCompletionPercent >= 1.0f)))
                    finish[i] = run.time();
            }
        }
        std::string line = fmt::format("{:<20}", name);
        for (size_t i = 0; i < 6; ++i) {
            line += fmt::format(" {}{:>6.1f}s/{}", i == 5 ? "P" : "B", finish[i], crashes[i]);
            EXPECT_GT(finish[i], 0.0) << "car on slot " << i << " never finished";
        }
        fmt::print("{}\n", line);
        EXPECT_LE(*std::min_element(crashes.begin(), crashes.end()), 3) << "every car crashed more than three times";
    }
}

}  // namespace
}  // namespace VoltrixTests

namespace VoltrixTests {
namespace {

// A bot that crashes just before the player finishes is put back after it; it must drive on.
TEST_F(ObstacleRaceTest, BotPutBackAfterThePlayersFinishRacesOn) {
    LoadRace();
    StartRace();
    FingerDown();
    Seconds(3.0);
    SphereController& bot = car(0);
    bot.PlayerCrashed();
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    Seconds(2.5);  // crashed, put back, released
    ASSERT_EQ(bot.botStatus, RaceStatus::Race);
    const Engine::Vector3 from = bot.transform().position();
    Seconds(2.0);
    EXPECT_GT(Engine::Math::Distance(bot.transform().position(), from), 20.0f);
}

}  // namespace
}  // namespace VoltrixTests
