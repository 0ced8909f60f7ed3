// The spline and the trackers with the live session objects: registration in the registry and
// the distances written into the session.
#include "SplineTestHelpers.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace SplineTest;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::PlayerType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;

// Gives each test a live session and registry, created before any spline or car that will look for
// them. A test moves the cars, steps a frame and reads the distances from the session.
class SplineSessionTest : public ::testing::Test {
protected:
    Engine::VirtualClock clock;
    Engine::Runtime rt{clock};
    GameplayManager* session = nullptr;
    ReferenceHolder* holder = nullptr;

    void SetUp() override {
        session = Engine::GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        holder = Engine::GameObject::Create("ReferenceHolder")->AddComponent<ReferenceHolder>();
        GameplayManager::raceStatus = RaceStatus::StartLine;
    }
    // The status is static and outlives the fixture, so it is put back for whichever test runs
    // next.
    void TearDown() override { GameplayManager::raceStatus = RaceStatus::Idle; }

    // Five anchors 24 apart make a line of 96 units with points every 6, so a car's z position is
    // also its distance along the track.
    SplineController* MakeSpline() {
        return Engine::GameObject::Create("Spline")->AddComponent<SplineController>(
            StraightAnchors({0, 24, 48, 72, 96}), std::vector<Placement>{CheckpointAt(10)});
    }
    // The type and start slot are filled in before the tracker is added, so it never sees the
    // defaults. Both pointers belong to the same game object.
    std::pair<FakeCar*, SplineTracker*> MakeCar(PlayerType type, int slot) {
        auto* go = Engine::GameObject::Create("Car");
        auto* car = go->AddComponent<FakeCar>();
        car->playerType = type;
        car->initialPosition = slot;
        return {car, go->AddComponent<SplineTracker>()};
    }
    void Frame() { rt.StepFrame(1.0 / 60.0); }
};

// Registration happens when the component starts, which takes a frame; creating the spline is not
// enough.
TEST_F(SplineSessionTest, TheSplineRegistersItselfWhenItStarts) {
    SplineController* spline = MakeSpline();
    EXPECT_FALSE(holder->splineController);
    Frame();
    EXPECT_EQ(holder->splineController.Get(), spline);
}

// The car exists before any spline does, so its first lookup finds nothing. It has to keep trying
// instead of giving up.
TEST_F(SplineSessionTest, ATrackerAtTheStartLineWaitsForTheSplineToRegister) {
    auto [car, tracker] = MakeCar(PlayerType::Player, 5);
    car->transform().SetPosition({0, 0, 15});
    Frame();
    EXPECT_EQ(tracker->MySplineController(), nullptr);

    SplineController* spline = MakeSpline();
    Frame();  // the spline starts and registers; the tracker retries in the same frame or the next
    Frame();
    EXPECT_EQ(tracker->MySplineController(), spline);
    Frame();
    // The car at 15 lies between the points at 12 and 18, and 12 has index 2.
    EXPECT_EQ(tracker->PreviousPointIndex(), 2);
    EXPECT_EQ(tracker->CurrentDistanceCovered(), 0.0f);  // distances wait for the race
}

TEST_F(SplineSessionTest, DistancesAreWrittenPerStartSlotAndThePlayersProgressApart) {
    MakeSpline();
    auto [player, playerTracker] = MakeCar(PlayerType::Player, 5);
    auto [bot, botTracker] = MakeCar(PlayerType::Bot, 1);
    Frame();
    // The race begins only after a first frame at the start line, in which the trackers can find
    // the spline.
    GameplayManager::raceStatus = RaceStatus::Race;
    player->transform().SetPosition({0, 0, 15});
    bot->transform().SetPosition({0, 0, 33});
    Frame();
    EXPECT_FLOAT_EQ(session->playersDistanceCovered[5], 15.0f);
    EXPECT_FLOAT_EQ(session->playersDistanceCovered[1], 33.0f);
    EXPECT_FLOAT_EQ(session->currentLvlDistanceCovered, 15.0f);
    // The value called a percentage is a fraction from 0 to 1: 15 / 96 is about 0.156.
    EXPECT_FLOAT_EQ(session->currentLvlCompletionPercent, 15.0f / 96.0f);

    // While the player is crashed only the bot moves on.
    GameplayManager::raceStatus = RaceStatus::Crashed;
    // The player is moved too, to 40, so an unchanged 15 shows that its tracker paused and not
    // that the car stood still.
    player->transform().SetPosition({0, 0, 40});
    bot->transform().SetPosition({0, 0, 45});
    Frame();
    EXPECT_FLOAT_EQ(session->playersDistanceCovered[5], 15.0f);
    EXPECT_FLOAT_EQ(session->playersDistanceCovered[1], 45.0f);
    EXPECT_FLOAT_EQ(session->currentLvlDistanceCovered, 15.0f);
}

TEST_F(SplineSessionTest, ASlotOutsideTheListIsNotWritten) {
    MakeSpline();
    // Slot 9 lies past the end of the session's list. Writing to it would overrun the list, so the
    // distance must stay in the tracker.
    auto [bot, tracker] = MakeCar(PlayerType::Bot, 9);
    Frame();
    GameplayManager::raceStatus = RaceStatus::Race;
    bot->transform().SetPosition({0, 0, 15});
    Frame();
    // The tracker still measures its own distance, which proves that only the write was skipped.
    EXPECT_FLOAT_EQ(tracker->CurrentDistanceCovered(), 15.0f);
    for (float d : session->playersDistanceCovered) EXPECT_EQ(d, 0.0f);
}

}  // namespace
