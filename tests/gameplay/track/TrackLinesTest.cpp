// Start line, finish line and obstacle start triggers in a scene with real physics.

#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "audio/SoundManager.h"
#include "gameplay/track/CelebrationSound.h"
#include "support/TestClips.h"
#include "gameplay/track/FinishLineHandler.h"
#include "gameplay/track/ObstaclesStartTrigger.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/geometry/MeshData.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::CelebrationSound;
using TorvaneArcadeRacing::Gameplay::FinishLineHandler;
using TorvaneArcadeRacing::Gameplay::ObstaclesStartTrigger;
using TorvaneArcadeRacing::Gameplay::StartLineHandler;
using TorvaneArcadeRacing::Gameplay::Spline::Placement;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
namespace GameLayers = Content::GameLayers;

// Builds just the pieces each test needs instead of the race scene, so nothing else lies in the
// way of the rays and the flying balls.
class TrackLinesTest : public RaceFixture {
protected:
    void SetUp() override {
        // The flag has to be cleared before the base SetUp runs, which is where it can still have
        // an effect.
        loadRaceScene = false;
        RaceFixture::SetUp();
        GameLayers::Define();
    }

    // A flat square of road, 40 m across, at height 0.
    void Road() {
        // The corners are ordered so that the face points up: the edges (0, 0, 40) and (40, 0, 40)
        // of the first triangle have a cross product along +y. Reversing the order would turn the
        // road's face away from rays coming from above.
        Engine::MeshData plane;
        plane.positions = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
        plane.submeshes = {{0, 1, 2, 0, 2, 3}};
        Engine::GameObject* road = Engine::GameObject::Create("Road");
        // The finish line looks for ground through GroundMask, so a road on another layer would
        // not be found.
        road->SetLayer(GameLayers::Ground);
        road->AddComponent<Engine::MeshCollider>()->SetMesh(plane);
    }

    // The handler belongs to the scene, not to the caller. A test that wants a second finish line
    // destroys the first and lets a frame pass.
    FinishLineHandler& FinishLine(std::vector<Placement> slots) {
        Engine::ConstructionScope scope;  // the fireworks wait for the finish instead of starting
        Engine::GameObject* go = Engine::GameObject::Create("FinishLine");
        auto* finish = go->AddComponent<FinishLineHandler>();
        finish->stopPosTarget = std::move(slots);
        finish->groundLayer = GameLayers::GroundMask;
        auto* particles = go->AddComponent<Engine::ParticleSystem>();
        // This is set after the component has been added, so the construction scope must still be
        // open at this point.
        particles->main.playOnAwake = false;
        finish->celebrationParticles = particles;
        // Two seconds of sound outlast the few frames in a test, so a stopped cheer was stopped by
        // the code and did not just run out.
        go->AddComponent<Engine::AudioSource>()->SetClip(VoltrixTests::ToneClip(2.0f));
        finish->celebrationSound = go->AddComponent<CelebrationSound>();
        return *finish;
    }

    // A ball that flies along +z through whatever stands in its way.
    Engine::GameObject* Flyer(const std::string& tag, float x) {
        // The name and the tag both come from `tag`. The tag is what sets the two balls apart for
        // the trigger, as they are otherwise built alike.
        Engine::GameObject* go = Engine::GameObject::Create(tag + "Ball");
        go->SetTag(tag);
        go->transform().SetPosition({x, 1, 0});
        auto* body = go->AddComponent<Engine::Rigidbody>();
        // Without gravity the ball keeps its height of 1 and passes through the middle of a gate
        // instead of dropping below it.
        body->SetUseGravity(false);
        body->SetVelocity({0, 0, 20});
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        return go;
    }
};

TEST_F(TrackLinesTest, ParkingSlotsSettleOnTheGroundBelowThemUnlessNoneIsInReach) {
    Road();
    // A tilted pad to the side: a slot above it takes the pad's normal as its up.
    Engine::GameObject* pad = Engine::GameObject::Create("Pad");
    pad->SetLayer(GameLayers::Ground);
    pad->transform().SetPositionAndRotation({-60, 0, 0}, Engine::Math::Euler(0, 0, 15));
    // The box is 1 thick, so its top face is 0.5 from its centre, the distance checked at the end.
    pad->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 20});
    // Something that is not ground between a slot and the road is looked through.
    Engine::GameObject* crate = Engine::GameObject::Create("Crate");
    // The crate is left off the ground layer and hangs at height 10, between the first slot at 30
    // and the road at 0.
    crate->transform().SetPosition({0, 10, 0});
    crate->AddComponent<Engine::BoxCollider>()->SetSize({4, 1, 4});

    // The road covers x and z from -20 to 20. The slot at x 100 therefore has nothing below it,
    // and the one at height 61 misses the road by a metre.
    FinishLineHandler& finish = FinishLine({Placement::At({0, 30, 0}),      // above the road
                                            Placement::At({100, 30, 0}),    // above a gap
                                            Placement::At({5, 61, 5}),      // road beyond the 60 m ray
                                            Placement::At({-60, 30, 0})});  // above the pad
    Frame();                                                                // Start settles the slots
    // The slots are changed in place, so this list now holds the settled placements. Those without
    // ground in reach keep the values they were given.
    const auto& slots = finish.stopPosTarget;
    EXPECT_NEAR(slots[0].position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(slots[0].position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(Engine::Math::Distance(slots[0].up(), Engine::Math::Up), 0.0f, 1e-3f);
    EXPECT_EQ(slots[1].position, Engine::Vector3(100, 30, 0));
    EXPECT_EQ(slots[2].position, Engine::Vector3(5, 61, 5));

    const Engine::Vector3 padUp = pad->transform().up();
    EXPECT_NEAR(Engine::Math::Dot(slots[3].up(), padUp), 1.0f, 1e-4f);
    // The pad is tilted about the z axis, so its normal stays at right angles to z. That is why
    // the slot can take the new up and still face exactly +z.
    EXPECT_NEAR(Engine::Math::Dot(slots[3].forward(), Engine::Math::Forward), 1.0f, 1e-4f) << "forward kept";
    // Projecting the offset from the pad's centre onto its normal gives the height above the
    // centre whatever the tilt.
    EXPECT_NEAR(Engine::Math::Dot(slots[3].position - pad->transform().position(), padUp), 0.5f, 5e-3f)
        << "on the pad's top face";
    EXPECT_EQ(ReferenceHolder::Instance()->finishLineHandler.Get(), &finish);
}

TEST_F(TrackLinesTest, ThePlayersFinishCelebratesAndCheersOnlyWithSoundEffectsOn) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        Engine::Prefs::SetInt("SoundOn", soundOn ? 1 : 0);
        // The manager may be absent, so the saved preference is set as well and the toggle is
        // applied only when there is an instance.
        if (auto* sound = TorvaneArcadeRacing::Singletons::SoundManager::Instance()) sound->ToggleSound(soundOn, true);
        FinishLineHandler& finish = FinishLine({});
        Frame();
        Engine::ParticleSystem& fireworks = *finish.celebrationParticles.Get();
        CelebrationSound& cheering = *finish.celebrationSound.Get();
        EXPECT_FALSE(fireworks.isPlaying());
        session().playerJustFinished.Raise();
        // The fireworks start in both rounds. Only the cheer depends on the sound setting.
        EXPECT_TRUE(fireworks.isPlaying());
        EXPECT_EQ(cheering.isPlaying(), soundOn);
        finish.StopCelebration();
        EXPECT_FALSE(cheering.isPlaying());
        // The destroyed object goes away with the next frame. Without that frame the next round
        // would begin with two finish lines listening to the same event.
        Engine::Destroy(&finish.gameObject());
        Frame();
    }
    session().playerJustFinished.Raise();  // nobody left listening
    // The raise above must not reach a destroyed handler, and the count shows that both handlers
    // gave up their subscription.
    EXPECT_EQ(session().playerJustFinished.SubscriberCount(), 0u);
}

TEST_F(TrackLinesTest, OnlyThePlayersCarSwitchesAnObstacleStartTriggerOff) {
    auto makeTrigger = [](float x) {
        Engine::GameObject* go = Engine::GameObject::Create("ObstaclesStart");
        go->SetLayer(GameLayers::Trigger);
        go->transform().SetPosition({x, 1, 10});
        auto* box = go->AddComponent<Engine::BoxCollider>();
        // The box is 6 wide and the gates are 20 apart, so each ball can touch only its own gate.
        box->SetSize({6, 4, 2});
        box->SetIsTrigger(true);
        go->AddComponent<ObstaclesStartTrigger>();
        return go;
    };
    Engine::GameObject* botGate = makeTrigger(0);
    Engine::GameObject* playerGate = makeTrigger(20);
    Flyer("Bot", 0);
    Flyer("Player", 20);
    // At 20 m/s a ball covers 30 m in this time. The gate spans z 9 to 11, so it is reached after
    // less than half a second.
    Seconds(1.5);  // both balls have flown through their gates
    EXPECT_TRUE(botGate->activeSelf()) << "bots pass through without effect";
    EXPECT_FALSE(playerGate->activeSelf());
}

TEST_F(TrackLinesTest, TheStartLineRegistersItself) {
    Engine::GameObject* go = Engine::GameObject::Create("StartLine");
    auto* start = go->AddComponent<StartLineHandler>();
    // The slots are filled in before the first frame, so they are there when the component starts.
    start->startPosTarget.assign(6, Placement::At({0, 0, 0}));
    Frame();
    EXPECT_EQ(ReferenceHolder::Instance()->startLineHandler.Get(), start);
}

}  // namespace
}  // namespace VoltrixTests
