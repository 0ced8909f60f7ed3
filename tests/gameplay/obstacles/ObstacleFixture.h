/*
 * Gives obstacle tests a session without the race scene, plus doubles that record what obstacles
 * do to sound and camera. SetUp() installs the recorder as the global sound sink and publishes the
 * player's transform through ReferenceHolder, from where obstacles can read it. Tests then place
 * objects, move the player, step the clock and inspect the recorded impacts and shakes. TearDown()
 * has to undo the sink, because it points into the fixture itself.
 */
#pragma once
// Obstacles on the virtual clock with real physics, in the launcher's session: a stand-in for
// the player's sphere that the test moves, a recorder in place of the sound manager's impact
// pool, and a camera that counts its shakes.

#include "content/rigs/GameLayers.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/obstacles/InteractableSounds.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "gameplay/player/ICameraEvents.h"
#include "platform/render/ParticleSystem.h"

#include <vector>

namespace VoltrixTests {

struct RecordedImpact {
    TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSoundType type;
    Engine::Vector3 position;
    float spatialBlend;
};

class ImpactRecorder final : public TorvaneArcadeRacing::Gameplay::Obstacles::IInteractableSoundSink {
public:
    std::vector<RecordedImpact> played;
    void PlayInteractableSound(TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSoundType type,
                               const Engine::Vector3& position, float spatialBlend) override {
        played.push_back({type, position, spatialBlend});
    }
};

// Stands in for the follow camera: it stores the strength of each landing shake in order, ignores
// rotation snaps and reports that the finish animation has not started.
class ShakeCounter final : public Engine::Component, public TorvaneArcadeRacing::Gameplay::Player::ICameraEvents {
public:
    std::vector<float> shakes;
    void SnapCamRotation() override {}
    void CameraShakeOnLanding(float strength) override { shakes.push_back(strength); }
    bool finishLineAnimStart() const override { return false; }
};

class ObstacleFixture : public RaceFixture {
protected:
    using ObstacleSound = TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleSound;
    using InteractableSounds = TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSounds;

    void SetUp() override {
        // Has to be set before the base SetUp() runs on the next line.
        loadRaceScene = false;
        RaceFixture::SetUp();
        Content::GameLayers::Define();
        InteractableSounds::SetSink(&impacts);
        camera = Engine::GameObject::Create("CarFollowCamera")->AddComponent<ShakeCounter>();
        playerSphere = Engine::GameObject::Create("PlayerSphere");
        // Starts the player 10 km away, out of reach of distance-limited sounds until a test
        // brings it closer.
        PutPlayerAt({0, 0, 10000});
        TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->playerSphereTransform =
            &playerSphere->transform();
    }
    void TearDown() override {
        // The sink is a raw pointer to a member of this fixture, so it is cleared before the rest
        // is torn down.
        InteractableSounds::SetSink(nullptr);
        RaceFixture::TearDown();
    }

    void PutPlayerAt(const Engine::Vector3& p) { playerSphere->transform().SetPosition(p); }
    static void Race() { GameplayManager::raceStatus = RaceStatus::Race; }

    static ObstacleSound* SoundOn(Engine::GameObject& go, bool loop = false, float clipLength = 0.2f) {
        auto* s = Engine::GameObject::CreateChild(go.transform(), "Sound")->AddComponent<ObstacleSound>();
        s->loop = loop;
        s->clipLength = clipLength;
        return s;
    }
    static Engine::ParticleSystem* EffectOn(Engine::GameObject& go, const std::string& name = "Effect") {
        auto* ps = Engine::GameObject::CreateChild(go.transform(), name)->AddComponent<Engine::ParticleSystem>();
        // Starts the effect stopped and empty, so that finding it playing later shows that the
        // obstacle started it.
        ps->main.playOnAwake = false;
        ps->Stop(true, Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        return ps;
    }
    static Engine::GameObject* Trigger() {
        Engine::GameObject* go = Engine::GameObject::Create("ObstaclesStart");
        go->SetLayer(Content::GameLayers::Trigger);
        return go;
    }

    ImpactRecorder impacts;
    ShakeCounter* camera = nullptr;
    Engine::GameObject* playerSphere = nullptr;
};

}  // namespace VoltrixTests
