// The dressed race as the player sees it, headless on the virtual clock: the visual cars, their
// effects and the chase camera in the real race scene, driven by the finger.

#include "content/rigs/GameLayers.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/render/Camera.h"
#include "gameplay/camera/CameraController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Prefs.h"
#include "support/RaceRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace VoltrixTests {
namespace {

using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;
using TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController;
using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Gameplay::Player::SphereFollower;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
namespace Math = Engine::Math;

// Runs a whole race through RaceRun on its own clock and checks the effects a player would notice.
// Start builds the run, and the tests then move time on with Advance or RunUntil until an effect
// shows or a speed is reached. The helpers reach the cars and effects through the game's
// singletons, so they can be used only once Start has built the race.
class RaceFeelTest : public RaceRunFixture {
protected:
    // Overwrites whatever startAt the caller passed, so a test may set the other options but not
    // this one.
    void Start(RaceRunOptions options = {}) {
        options.startAt = 0.5;
        run = std::make_unique<RaceRun>(options, nullptr);
        run->Advance(0.5);
    }
    // Runs until `done` holds or `seconds` more have passed; says whether it held.
    template <class Done>
    bool RunUntil(double seconds, Done done) {
        // The limit counts from the call, not from the start of the race. The condition is tested
        // only after a step, so one that already holds still costs a frame.
        const double end = run->time() + seconds;
        while (run->time() < end) {
            run->StepFrame();
            if (done()) return true;
        }
        return false;
    }

    SphereFollower& playerFollower() { return *ReferenceHolder::Instance()->playerSphereFollower.Get(); }
    PlayerParticlesController& playerEffects() { return *playerFollower().particlesController.Get(); }
    SphereController& bot(int slot) {
        return *GameplayManager::Instance()->playersSphereControllers.at(size_t(slot)).Get();
    }
    // A system that has stopped emitting still counts while particles are left, and an unset
    // reference counts as not showing.
    static bool Showing(const Engine::Ref<Engine::ParticleSystem>& ps) {
        return ps && (ps->isPlaying() || ps->particleCount() > 0);
    }
    // `metres` ahead of the player's car on its own line, facing the same way.
    Engine::Vector3 AheadOfPlayer(float metres) {
        const Engine::Transform& t = player().transform();
        return t.position() + t.forward() * metres;
    }

};

TEST_F(RaceFeelTest, ADrivenKnockIntoABotThrowsSparksFromThePlayersCar) {
    Start();
    run->Advance(4.0);  // well under way
    ASSERT_FALSE(Showing(playerEffects().crashSpark));
    // A bot that has dropped back onto the player's bonnet.
    SphereController& rival = bot(3);
    // The bot lands 3.5 m ahead at 30% of the player's velocity, so the gap closes at 70% of the
    // player's speed. At 20 m/s that is 14 m/s, or a quarter of a second, well inside the 2
    // seconds allowed.
    rival.MyRigidbody->SetPosition(AheadOfPlayer(3.5f));
    rival.MyRigidbody->SetVelocity(player().MyRigidbody->velocity() * 0.3f);
    EXPECT_TRUE(RunUntil(2.0, [&] { return Showing(playerEffects().crashSpark); }))
        << "no sparks on a knock between cars";
}

TEST_F(RaceFeelTest, HittingAnObstacleThrowsCrashSparksAtTheContact) {
    Start();
    run->Advance(3.0);
    ASSERT_FALSE(Showing(playerEffects().crashSpark));
    Engine::GameObject* block = Engine::GameObject::Create("Block");
    block->SetTag("Obstacle");
    block->SetLayer(Content::GameLayers::Obstacle);
    block->transform().SetPositionAndRotation(AheadOfPlayer(15.0f) + Engine::Vector3(0, 1, 0),
                                              player().transform().rotation());
    // The block shares the car's rotation, so its 6 m side lies across the car's path and a small
    // drift in steering still hits it.
    block->AddComponent<Engine::BoxCollider>()->SetSize({6.0f, 3.0f, 1.0f});
    EXPECT_TRUE(RunUntil(2.0, [&] { return Showing(playerEffects().crashSpark); }))
        << "no sparks on an obstacle hit";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed);
    const auto& sparks = *playerEffects().crashSpark;
    // The farthest corner of a 6 by 3 by 1 m box is about 3.4 m from its middle, so 4 m accepts a
    // contact anywhere on the block.
    EXPECT_LT(Math::Distance(sparks.transform().position(), block->transform().position()), 4.0f)
        << "the sparks fly where the car struck, not from the car's middle";
}

TEST_F(RaceFeelTest, SpeedLinesShowAbove50KmhAndThickenWithSpeed) {
    Start();
    PlayerParticlesController& effects = playerEffects();
    ASSERT_TRUE(effects.speedLineParticle && effects.speedLines && effects.speedSmoke)
        << "the player's effects have no speed lines";
    // Pulling away: nothing until the car passes 50 km/h.
    ASSERT_TRUE(RunUntil(5.0, [&] { return player().SpeedKMPH > 40.0f; }));
    // RunUntil stopped on the first frame above 40 km/h, so the car is still short of the 50 km/h
    // threshold here.
    EXPECT_FALSE(Showing(effects.speedLineParticle));
    EXPECT_EQ(effects.speedLines->particleCount(), 0);
    ASSERT_TRUE(RunUntil(5.0, [&] { return player().SpeedKMPH > 70.0f; }));
    run->Advance(run->time() + 0.5);
    EXPECT_TRUE(effects.speedLineParticle->isPlaying());
    EXPECT_GT(effects.speedLines->particleCount(), 0);
    // Copied as a plain number because the same emission setting is read again above 150 km/h and
    // must have more than doubled.
    const float slowRate = effects.speedLines->emission.rateOverTime.constant();
    ASSERT_TRUE(RunUntil(10.0, [&] { return player().SpeedKMPH > 150.0f; }));
    EXPECT_GT(effects.speedLines->emission.rateOverTime.constant(), 2.0f * slowRate);
    EXPECT_GT(effects.speedSmoke->particleCount(), 0);
}

TEST_F(RaceFeelTest, FireworksBurstInColourInTheFinishShotAndNeverComeNearTheCamera) {
    RaceRunOptions options;
    options.width = 1280;
    options.height = 720;
    options.aiDriver = true;
    options.trackFile = std::filesystem::path(VX_SOURCE_ASSETS).parent_path() / "tests" / "content" / "visuals" /
                        "fixtures" / "LongStraight.json";
    Start(options);
    ASSERT_TRUE(RunUntil(120.0, [] { return GameplayManager::raceStatus == RaceStatus::FinishLine; }));
    auto* registry = ReferenceHolder::Instance();
    Engine::ParticleSystem* celebration = registry->finishLineHandler->celebrationParticles.Get();
    ASSERT_NE(celebration, nullptr);
    Engine::Camera& camera = *registry->cameraController->thisCamera.Get();
    // Matches the run's 1280 by 720 picture, since the viewport test below depends on the aspect.
    camera.SetAspect(1280.0f / 720.0f);
    std::vector<Engine::ParticleSystem*> systems;
    celebration->gameObject().GetComponentsInChildren<Engine::ParticleSystem>(systems);
    // Starts far beyond the 15 m limit, so with no particles at all that check would pass; the
    // count in seen is what proves the fireworks flew.
    float nearest = 1e9f;
    int seen = 0, colourful = 0;
    const double end = run->time() + 10.0;
    while (run->time() < end) {
        run->StepFrame();
        const Engine::Vector3 eye = camera.transform().position();
        for (const Engine::ParticleSystem* ps : systems)
            for (const Engine::Particle& p : ps->particles()) {
                // Distances to the camera mean something only if the particle positions are in
                // world space.
                ASSERT_TRUE(ps->worldSpace());
                nearest = std::min(nearest, Math::Distance(p.position, eye));
                // A point behind the camera can also project to between 0 and 1, so depth has to
                // be tested as well.
                const Engine::Vector3 v = camera.WorldToViewportPoint(p.position);
                if (v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) ++seen;
                // The gap between the strongest and weakest channel measures colour: white or grey
                // gives 0, a pale (1, 0.9, 0.8) gives 0.2 and is not counted, an orange (1, 0.6,
                // 0.1) gives 0.9 and is.
                const Engine::Color c = p.startColor;
                if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f) ++colourful;
            }
    }
    std::printf("celebration: nearest %.1f m, %d particle-frames in view, %d coloured\n", nearest, seen, colourful);
    EXPECT_GT(nearest, 15.0f) << "a celebration particle came within " << nearest << " m of the camera";
    EXPECT_GT(seen, 1000) << "the finish shot hardly shows the fireworks";
    EXPECT_GT(colourful, seen / 2) << "the bursts are not coloured";
}

}  // namespace
}  // namespace VoltrixTests
