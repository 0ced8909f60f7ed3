/*
 * Checks the test race scene as it stands before the start, then the car rig templates it is built
 * from. The fixture loads the scene and steps three frames before a test body runs, so the cars
 * have already settled when the first check reads them. The first test never calls StartRace,
 * which keeps the race state at StartLine throughout.
 */
#include "content/rigs/CarRigs.h"
#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/inputs/PlayerInputHandler.h"
#include "gameplay/ai/AIInputHandler.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/track/FinishLineHandler.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::StartLineHandler;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
namespace GameLayers = Content::GameLayers;

class TestRaceSceneTest : public RaceFixture {};

TEST_F(TestRaceSceneTest, TheGridStandsOnTheRoadWaitingOnTheStartLine) {
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
    const ReferenceHolder& registry = *ReferenceHolder::Instance();
    ASSERT_TRUE(registry.splineController);
    ASSERT_TRUE(registry.startLineHandler);
    ASSERT_TRUE(registry.finishLineHandler);
    EXPECT_GT(spline().TotalTrackDistance(), 2400.0f);
    // player() reads the registry while car(5) reads the session's list, so both must lead to the
    // same object.
    EXPECT_EQ(registry.playerSphereController.Get(), &car(5));
    EXPECT_EQ(registry.playerSphereTransform.Get(), &car(5).transform());

    const auto& slots = registry.startLineHandler->startPosTarget;
    // Fatal on purpose: the loop and the last check index slots 0 to 5 directly.
    ASSERT_EQ(slots.size(), 6u);
    // Half the road's width at the first spline point, used below to turn a sideways position into
    // a steering fraction.
    const float halfWidth = tracker(car(0)).SplinePointDatas()[0].offsetDistance;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        SphereController& c = car(i);
        EXPECT_EQ(c.initialPosition, i);
        EXPECT_EQ(c.IsPlayer(), i == 5);
        EXPECT_EQ(c.gameObject().tag(), i == 5 ? "Player" : "Bot");
        EXPECT_EQ(c.gameObject().layer(), i == 5 ? GameLayers::Player : GameLayers::Bot);
        EXPECT_EQ(c.groundLayer.value, GameLayers::GroundMask.value);
        EXPECT_TRUE(c.MyRigidbody && c.MySphereCollider && c.boxCollider && c.MySplineTracker &&
                    c.carSoundsHandler);
        EXPECT_NE(c.inputController(), nullptr);
        EXPECT_TRUE(c.MyRigidbody->isKinematic());
        EXPECT_FALSE(c.MyRigidbody->useGravity()) << "the model applies its own gravity";
        // On the road right below the slot, in the lane the slot stands in.
        const Engine::Vector3 p = c.transform().position();
        EXPECT_NEAR(p.x, slots[static_cast<size_t>(i)].position.x, 1e-3f);
        EXPECT_NEAR(p.z, slots[static_cast<size_t>(i)].position.z, 1e-3f);
        EXPECT_NEAR(p.y, 0.0f, 0.02f);
        EXPECT_TRUE(c.PlayerOnGround);
        // Steering is a position across the road, not a turn rate: with a half width of 8, a car
        // at x = 4 would read 0.5. Dividing plain x works only while the road at the grid is
        // centred on x = 0.
        EXPECT_NEAR(c.SteerInput, p.x / halfWidth, 1e-3f);
        if (i < 5) {
            EXPECT_EQ(c.botStatus, RaceStatus::StartLine);
            const auto* driver = c.GetComponent<TorvaneArcadeRacing::Gameplay::AI::AIInputHandler>();
            ASSERT_NE(driver, nullptr);
            // Odd slots wait in the right half, even ones in the left, engine off.
            EXPECT_EQ(driver->SteerInput(), i % 2 ? 0.5f : -0.5f);
            EXPECT_EQ(driver->AccelInput(), 0.0f);
        } else {
            EXPECT_NE(c.GetComponent<TorvaneArcadeRacing::Gameplay::Inputs::PlayerInputHandler>(), nullptr);
        }
        // The search starts at the rig's root because the slot need not lie below the controller's
        // own object.
        EXPECT_NE(c.transform().root()->Find(Content::CarRigs::kFollowerSlotName), nullptr)
            << "the visual body's slot";
    }

    // Nothing moves until the race starts, whatever the finger does.
    FingerDown();
    // Steps 60 frames with the finger held down.
    Seconds(1.0);
    EXPECT_NEAR(car(5).transform().position().z, slots[5].position.z, 1e-3f);
}

TEST_F(TestRaceSceneTest, TheRigTemplatesAreRegisteredByResourcePath) {
    for (const char* path : {Content::CarRigs::kRacerPath, Content::CarRigs::kBotPath}) {
        Engine::GameObject* copy = rt->InstantiateTemplate(path);
        ASSERT_NE(copy, nullptr) << path;
        // Looks through the children too, so the controller may sit below the template's root.
        EXPECT_NE(copy->GetComponentInChildren<SphereController>(), nullptr) << path;
        Engine::Destroy(copy);
    }
}

}  // namespace
}  // namespace VoltrixTests
