/*
 * Checks particle counts, play states and per-particle values by stepping a virtual clock in fixed
 * frames, so results depend on simulated time and not on the speed of the machine. The fixture
 * hands out systems that are stopped and empty; a test then sets the modules it needs, plays or
 * emits, runs some seconds and compares the outcome with simple arithmetic such as rate times
 * time. No render system is added to the runtime, so the simulation runs here without drawing.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <cmath>

using namespace Engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A new system starts playing as soon as it is added, before playOnAwake can be turned off, so
    // it is stopped and cleared by hand. The 100 s lifetime outlasts the runs here, so unless a
    // test shortens it the count equals the number emitted, and zero speed leaves particles at
    // their birth point.
    ParticleSystem* Make(const std::string& name = "Fx", Transform* parent = nullptr) {
        GameObject* go = parent ? GameObject::CreateChild(*parent, name) : GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        return ps;
    }
    // Converts seconds to whole frames, so 0.5 s at 0.02 s is 25 steps. Rounding rather than
    // truncating keeps a float quotient just under a whole number from losing a frame.
    void Run(float seconds, float frame = 0.02f) {
        for (int i = 0, n = int(std::lround(seconds / frame)); i < n; ++i) runtime_.StepFrame(frame);
    }
    VirtualClock clock_;
    // Declared after the clock it is built on, so it is also destroyed before it.
    Runtime runtime_{clock_};
};

TEST_F(ParticleSystemTest, EmitsAtTheRateOverTime) {
    struct Case {
        float rate, seconds;
    };
    // Covers a zero rate and a fractional one: 7.5 per second for 2 s should give 15. The
    // tolerance of one allows for a particle falling on either side of the last frame.
    for (Case c : {Case{0, 1}, Case{10, 1}, Case{30, 0.5f}, Case{100, 2}, Case{7.5f, 2}}) {
        ParticleSystem* ps = Make();
        ps->emission.rateOverTime = c.rate;
        ps->Play();
        Run(c.seconds);
        EXPECT_NEAR(ps->particleCount(), c.rate * c.seconds, 1.0)
            << "rate " << c.rate << " for " << c.seconds << " s";
        Destroy(&ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, RateChangesAtRunTimeAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 20.0f;
    ps->Play();
    // Two seconds is four lifetimes, long enough for births and deaths to balance at 20 x 0.5 =
    // 10.
    Run(2.0f);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "steady state is rate x lifetime";
    ps->emission.rateOverTime = 0.0f;
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant(), 0.0f);
    // Has to exceed the 0.5 s lifetime, so that even the particle born last has expired.
    Run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting()) << "a zero rate is still an emitting system";
}

TEST_F(ParticleSystemTest, OneShotBurstFinishesThenStops) {
    ParticleSystem* ps = Make();
    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = 1.5f;
    ps->emission.rateOverTime = 0.0f;
    // The first burst gives 20 particles at 0 s. The second gives 5 at 0.5 s and 5 more at 0.6 s,
    // so the count at 0.72 s is 20 + 2 x 5 = 30.
    ps->emission.bursts = {{0.0f, 20, 1, 0.01f}, {0.5f, 5, 2, 0.1f}};
    ps->Play();
    runtime_.StepFrame(0.02f);
    EXPECT_EQ(ps->particleCount(), 20);
    Run(0.7f);
    EXPECT_EQ(ps->particleCount(), 30) << "second burst fires twice";
    // Reaches 1.12 s, past the 1 s duration but short of 1.5 s, when the first burst dies. This is
    // the window where emission has ended and the system still counts as playing.
    Run(0.4f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
    // Reaches 2.62 s; the last particles, born at about 0.6 s, expire at about 2.1 s.
    Run(1.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, LoopingBurstRepeatsEveryCycle) {
    ParticleSystem* ps = Make();
    ps->main.duration = 0.5f;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {{0.0f, 3}};
    ps->Play();
    Run(1.2f);
    EXPECT_EQ(ps->particleCount(), 9) << "cycles begin at 0, 0.5 and 1.0 s";
}

TEST_F(ParticleSystemTest, StopBehavioursAndClear) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 50.0f;
    ps->main.startLifetime = 0.3f;
    ps->Play();
    Run(0.2f);
    const int live = ps->particleCount();
    // About 10 particles are expected (50 x 0.2). An assertion is used because the checks below
    // would prove nothing with an empty system.
    ASSERT_GT(live, 5);

    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), live) << "live particles stay after StopEmitting";
    Run(0.4f);
    EXPECT_EQ(ps->particleCount(), 0) << "and die out";

    ps->Play();
    Run(0.1f);
    EXPECT_TRUE(ps->isPlaying());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "clearing does not stop";
    Run(0.1f);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, SimulateFastForwardsThenPausesUntilPlay) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    Run(0.5f);
    // The restart drops the roughly 5 particles from the run above, so 1 s at 10 per second leaves
    // about 10 and not 15.
    ps->Simulate(1.0f, true, true);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "restart discards the earlier particles";
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_NEAR(ps->time(), 1.0f, 1e-4f);
    const int frozen = ps->particleCount();
    Run(0.5f);
    EXPECT_EQ(ps->particleCount(), frozen);
    // Play resumes from the paused state and keeps the frozen particles; another 0.5 s adds about
    // 5 to them.
    ps->Play();
    Run(0.5f);
    EXPECT_NEAR(ps->particleCount(), frozen + 5, 1);

    // A restart with zero time works as a rewind: no particles and the time back at 0.
    ps->Simulate(0.0f, true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
}

TEST_F(ParticleSystemTest, ChildrenFollowOnlyWithChildren) {
    ParticleSystem* parent = Make("Parent");
    GameObject* mid = GameObject::CreateChild(parent->transform(), "NoSystemHere");
    ParticleSystem* grandchild = Make("Grandchild", &mid->transform());
    parent->Play(true);
    EXPECT_TRUE(grandchild->isPlaying()) << "systems below a plain child count too";
    parent->Stop(false);
    EXPECT_TRUE(grandchild->isPlaying());
    parent->Stop(true);
    EXPECT_FALSE(grandchild->isPlaying());
    parent->Play(false);
    EXPECT_FALSE(grandchild->isPlaying());
    // Emit works on a stopped system, which gives Clear something to remove from the grandchild.
    grandchild->Emit(4);
    parent->Clear(true);
    EXPECT_EQ(grandchild->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
    ParticleSystem* local = Make("Local");
    ParticleSystem* world = Make("World");
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // With the shape off, particles are born exactly at the emitter, so positions can be
        // compared without a spread. The emitter moves only after the birth, which is what
        // separates the two spaces.
        ps->shape.enabled = false;
        ps->Emit(1);
        ps->transform().SetPosition({10, 0, 0});
    }
    EXPECT_EQ(local->transform().TransformPoint(local->particles()[0].position), Vector3(10, 0, 0))
        << "moves with the emitter";
    EXPECT_EQ(world->particles()[0].position, Vector3(0, 0, 0)) << "stays where it was born";
    world->Emit(1);
    EXPECT_EQ(world->particles()[1].position, Vector3(10, 0, 0));
}

TEST_F(ParticleSystemTest, GravityStartValuesAndOverLifetimeModules) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.gravityModifier = 1.0f;
    ps->main.startSize = MinMaxCurve(0.5f, 1.5f);
    // A colour picked between red and blue is (1 - t, 0, t), so red and blue add up to 1 whatever
    // t was drawn.
    ps->main.startColor = MinMaxGradient(Color(1, 0, 0), Color(0, 0, 1));
    ps->main.startLifetime = 2.0f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = LinearCurve(1.0f, 0.0f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    ps->Play();
    ps->Emit(50);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 1.5f);
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-4f);
    }
    // Set before the first frame runs, so the 50 emitted particles stay the whole population and
    // the one at index 0 is exactly as old as the run.
    ps->emission.rateOverTime = 0.0f;
    Run(1.0f);
    // At 1 s of a 2 s life the curves are halfway: size is 0.5 of the start size and alpha is 0.5,
    // while gravity has added 9.81 downwards.
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.05f);
    EXPECT_NEAR(ps->CurrentSize(p), p.startSize * 0.5f, 0.02f);
    EXPECT_NEAR(ps->CurrentColor(p).a, 0.5f, 0.02f);
}

TEST_F(ParticleSystemTest, PoolIsCappedAndSteadyFramesDoNotReallocate) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 50;
    ps->main.startLifetime = 0.5f;
    // Asks for far more than fits: 100 particles in the first 0.1 s against a cap of 50.
    ps->emission.rateOverTime = 1000.0f;
    ps->Play();
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 50);
    const Particle* storage = ps->particles().data();
    // Two lifetimes pass, so the pool's particles are replaced while the storage address must stay
    // the same.
    Run(1.0f);
    EXPECT_EQ(ps->particles().data(), storage);
    EXPECT_LE(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndDisabling) {
    // Bypasses Make, which would stop the system and turn off the default under test.
    GameObject* go = GameObject::Create("Auto");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays when enabled by default";
    Run(0.5f);
    EXPECT_GT(ps->particleCount(), 0);
    go->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
