/*
 * Checks how GameplayManager starts and stops a particle effect together with its child system.
 * Each test begins with a burst that is already spent while its particles still live, so leftovers
 * show up in the counts. Playing must rewind both systems to empty and fire again, stopping must
 * empty both at once, and a null effect must change nothing.
 */
#include <gtest/gtest.h>

#include "core/GameplayManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

using Engine::ParticleSystem;
using TorvaneArcadeRacing::Singletons::GameplayManager;

namespace {

class GameplayManagerParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        effect_ = MakeSystem("Sparks", nullptr);
        child_ = MakeSystem("Embers", &effect_->transform());
        effect_->Play(true);
        // Ten frames of 0.02 s make 0.2 s: past the 0.1 s duration, so emission has ended, but far
        // short of the 5 s lifetime, so the particles are still there.
        Run(10);
        ASSERT_GT(effect_->particleCount(), 0);
        ASSERT_GT(child_->particleCount(), 0);
    }
    ParticleSystem* MakeSystem(const std::string& name, Engine::Transform* parent) {
        auto* go = parent ? Engine::GameObject::CreateChild(*parent, name) : Engine::GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.loop = false;
        ps->main.duration = 0.1f;
        ps->main.startLifetime = 5.0f;
        // With no steady rate, the burst is the only source and one run gives exactly 12
        // particles.
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 12}};
        return ps;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime_.StepFrame(0.02);
    }
    Engine::VirtualClock clock_;
    // Built from clock_, so it must be declared after it.
    Engine::Runtime runtime_{clock_};
    ParticleSystem* effect_ = nullptr;
    ParticleSystem* child_ = nullptr;
};

TEST_F(GameplayManagerParticlesTest, PlayRestartsFromEmptyWithChildren) {
    ASSERT_FALSE(effect_->isEmitting()) << "the one-shot burst is spent before the restart";
    GameplayManager::PlayParticles(effect_);
    // Checked before any frame runs, so the zeros come from the restart itself and not from
    // particles ageing out.
    for (ParticleSystem* ps : {effect_, child_}) {
        EXPECT_EQ(ps->particleCount(), 0) << "old particles are discarded";
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    }
    Run(1);
    EXPECT_EQ(effect_->particleCount(), 12) << "the burst at time 0 fires again";
    EXPECT_EQ(child_->particleCount(), 12);
}

TEST_F(GameplayManagerParticlesTest, PlayWhilePlayingDoesNotStack) {
    GameplayManager::PlayParticles(effect_);
    Run(1);
    GameplayManager::PlayParticles(effect_);
    Run(1);
    // A restart that kept the old particles would show 24 here.
    EXPECT_EQ(effect_->particleCount(), 12);
}

TEST_F(GameplayManagerParticlesTest, StopClearsAtOnceWithChildren) {
    GameplayManager::PlayParticles(effect_);
    Run(1);
    GameplayManager::StopParticles(effect_);
    for (ParticleSystem* ps : {effect_, child_}) {
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_FALSE(ps->isPlaying());
        EXPECT_FALSE(ps->isEmitting());
    }
    // Further frames show that nothing is emitted after the stop.
    Run(10);
    EXPECT_EQ(effect_->particleCount(), 0);
    EXPECT_EQ(child_->particleCount(), 0);
}

TEST_F(GameplayManagerParticlesTest, NullEffectIsIgnored) {
    GameplayManager::PlayParticles(nullptr);
    GameplayManager::StopParticles(nullptr);
    // The particles from SetUp are still there, so a null call does not reach other effects.
    EXPECT_GT(effect_->particleCount(), 0);
}

}  // namespace
