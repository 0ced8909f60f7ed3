// The dressed race as the player sees it, headless on the virtual clock: the visual cars, their
// effects and the chase camera in the real race scene, driven by the finger.

#include "content/rigs/GameLayers.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Prefs.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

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

class RaceFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSessionStatics();
        std::filesystem::remove(TestPrefsFile());
        Engine::Prefs::UseFile(TestPrefsFile());
    }
    void TearDown() override {
        run.reset();
        Engine::Prefs::Reset();
        std::filesystem::remove(TestPrefsFile());
        ResetSessionStatics();
    }

    void Start(RaceRunOptions options = {}) {
        options.startAt = 0.5;
        run = std::make_unique<RaceRun>(options, nullptr);
        run->Advance(0.5);
    }
    // Runs until `done` holds or `seconds` more have passed; says whether it held.
    template <class Done>
    bool RunUntil(double seconds, Done done) {
        const double end = run->time() + seconds;
        while (run->time() < end) {
            run->StepFrame();
            if (done()) return true;
        }
        return false;
    }

    SphereController& player() { return *ReferenceHolder::Instance()->playerSphereController.Get(); }
    SphereFollower& playerFollower() { return *ReferenceHolder::Instance()->playerSphereFollower.Get(); }
    PlayerParticlesController& playerEffects() { return *playerFollower().particlesController.Get(); }
    SphereController& bot(int slot) {
        return *GameplayManager::Instance()->playersSphereControllers.at(size_t(slot)).Get();
    }
    static bool Showing(const Engine::Ref<Engine::ParticleSystem>& ps) {
        return ps && (ps->isPlaying() || ps->particleCount() > 0);
    }
    // `metres` ahead of the player's car on its own line, facing the same way.
    Engine::Vector3 AheadOfPlayer(float metres) {
        const Engine::Transform& t = player().transform();
        return t.position() + t.forward() * metres;
    }

    std::unique_ptr<RaceRun> run;
};

TEST_F(RaceFeelTest, ADrivenKnockIntoABotThrowsSparksFromThePlayersCar) {
    Start();
    run->Advance(4.0);  // well under way
    ASSERT_FALSE(Showing(playerEffects().crashSpark));
    // A bot that has dropped back onto the player's bonnet.
    SphereController& rival = bot(3);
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
    block->AddComponent<Engine::BoxCollider>()->SetSize({6.0f, 3.0f, 1.0f});
    EXPECT_TRUE(RunUntil(2.0, [&] { return Showing(playerEffects().crashSpark); }))
        << "no sparks on an obstacle hit";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed);
    const auto& sparks = *playerEffects().crashSpark;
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
    EXPECT_FALSE(Showing(effects.speedLineParticle));
    EXPECT_EQ(effects.speedLines->particleCount(), 0);
    ASSERT_TRUE(RunUntil(5.0, [&] { return player().SpeedKMPH > 70.0f; }));
    run->Advance(run->time() + 0.5);
    EXPECT_TRUE(effects.speedLineParticle->isPlaying());
    EXPECT_GT(effects.speedLines->particleCount(), 0);
    const float slowRate = effects.speedLines->emission.rateOverTime.constant();
    ASSERT_TRUE(RunUntil(10.0, [&] { return player().SpeedKMPH > 150.0f; }));
    EXPECT_GT(effects.speedLines->emission.rateOverTime.constant(), 2.0f * slowRate);
    EXPECT_GT(effects.speedSmoke->particleCount(), 0);
}

}  // namespace
}  // namespace VoltrixTests
