/*
 * Gives tests a car they can drive by setting two floats. SetUp starts a session, puts physics,
 * layers and time scale back to their defaults and adds the two systems; a test then calls
 * BuildCar and, where it needs them, Road and RegisterPlayer. BuildCar assembles the objects,
 * places them, hangs the model under the whole body and normally announces it to the follower. The
 * CarRig it returns is a set of plain pointers into the scene, through which the test sets
 * requests and looks up model parts by name. TearDown restores the static settings once the
 * session has ended.
 */
#pragma once
// A car rig as the car templates build it, with real components: the physics sphere with its
// controller and a scripted driver, and the visual car (follower, whole body with the wheels,
// effects) carrying a small car model with every named child the presentation looks up. Runs on
// the session fixture's virtual clock with the null renderer and the physics system.

#include "support/SessionFixture.h"

#include "gameplay/camera/CameraController.h"
#include "gameplay/camera/CameraOrientationHandler.h"
#include "gameplay/inputs/IInputProvider.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"

#include <string>

namespace VoltrixTests {

// A driver whose requests the test sets directly.
class ScriptedInput final : public Engine::Component,
                            public TorvaneArcadeRacing::Gameplay::Interfaces::IInputProvider {
public:
    // Both requests stay as last written until the test changes them; nothing here clamps them or
    // resets them between frames.
    float steer = 0.0f;
    float accel = 0.0f;
    float SteerInput() const override { return steer; }
    float AccelInput() const override { return accel; }
};

// Handles to the parts of one built car. They are borrowed: the struct deletes nothing and copying
// it copies only the pointers, so a rig must not be used after its objects are gone.
struct CarRig {
    Engine::GameObject* root = nullptr;
    Engine::Transform* sphere = nullptr;
    TorvaneArcadeRacing::Gameplay::Player::SphereController* controller = nullptr;
    ScriptedInput* input = nullptr;
    TorvaneArcadeRacing::Gameplay::Player::SphereFollower* follower = nullptr;
    Engine::Transform* wholeBody = nullptr;
    TorvaneArcadeRacing::Gameplay::Player::WheelsController* wheels = nullptr;
    TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController* effects = nullptr;
    Engine::Transform* model = nullptr;

    // Searches below the model only, not the sphere or the follower, so `model` must be set first.
    // The names BuildModel gives are unique except "Spin", which exists under each wheel; to reach
    // a particular one, look up its wheel first.
    Engine::Transform* Part(const std::string& name) const {
        return TorvaneArcadeRacing::Singletons::GameplayManager::FindChildRecursive(model, name);
    }
    // A null from Part is passed on, so a name that is not found gives null here and the test has
    // to check before it dereferences.
    Engine::ParticleSystem* Particles(const std::string& name) const {
        Engine::Transform* t = Part(name);
        return t ? t->gameObject().GetComponent<Engine::ParticleSystem>() : nullptr;
    }
    Engine::TrailRenderer* Trail(const std::string& name) const {
        Engine::Transform* t = Part(name);
        return t ? t->gameObject().GetComponent<Engine::TrailRenderer>() : nullptr;
    }
};

class CarRigFixture : public SessionFixture {
protected:
    // Shared by Road and by the ground mask of the wheels, so the two stay in step when the layer
    // changes.
    static constexpr int kRoadLayer = 8;
    // Wheel centres of the test model, one wheel radius above its ground plane.
    static constexpr float kWheelX = 0.8f;
    static constexpr float kWheelZ = 1.3f;
    static constexpr float kWheelRadius = 0.33f;

    // The base SetUp comes first because `rt` is used right after it. The quality level is only
    // read here, so a test may change it freely and TearDown puts it back.
    void SetUp() override {
        SessionFixture::SetUp();
        Engine::Physics::ResetSettings();
        Engine::Layers::ResetToBuiltIn();
        rt->AddSystem(&physics);
        rt->AddSystem(&renderer);
        Engine::Time::SetTimeScale(1.0f);
        qualityBefore = Engine::QualitySettings::GetQualityLevel();
    }
    // The base TearDown runs first, so the session ends under the settings the test ran with. The
    // resets are for whichever test runs next in the same process, since these values are static
    // and outlive the fixture.
    void TearDown() override {
        SessionFixture::TearDown();
        Engine::Physics::ResetSettings();
        Engine::Layers::ResetToBuiltIn();
        Engine::Time::SetTimeScale(1.0f);
        Engine::QualitySettings::SetQualityLevel(qualityBefore);
    }

    // Effects found by name; they start idle so that every state the test sees is one it caused.
    static void AddParticles(Engine::Transform& parent, const std::string& name, const Engine::Vector3& at,
                             float rate) {
        Engine::GameObject* go = Engine::GameObject::CreateChild(parent, name);
        go->transform().SetLocalPosition(at);
        auto* ps = go->AddComponent<Engine::ParticleSystem>();
        // Off, so that the system does not start by itself. The rate is still set, because it
        // applies once something plays the system.
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = rate;
    }
    static void AddTrail(Engine::Transform& parent, const std::string& name, const Engine::Vector3& at) {
        Engine::GameObject* go = Engine::GameObject::CreateChild(parent, name);
        go->transform().SetLocalPosition(at);
        go->AddComponent<Engine::TrailRenderer>()->emitting = false;
    }

    // The car model: origin on the ground between the wheels, wheels one radius up.
    static Engine::Transform* BuildModel(Engine::Transform& wholeBody, bool bot) {
        using Engine::GameObject;
        GameObject* model = GameObject::CreateChild(wholeBody, bot ? "BotCar_1" : "Car_1");
        Engine::Transform& m = model->transform();
        // Left is negative x and front is positive z. The wheels form a rectangle 1.6 wide and 2.6
        // long around the origin; the front left centre, for example, is at (-0.8, 0.33, 1.3).
        const struct {
            const char* name;
            float x, z;
        } wheels[] = {{"FrontLeftWheel", -kWheelX, kWheelZ},
                      {"FrontRightWheel", kWheelX, kWheelZ},
                      {"RearLeftWheel", -kWheelX, -kWheelZ},
                      {"RearRightWheel", kWheelX, -kWheelZ}};
        for (const auto& w : wheels) {
            GameObject* wheel = GameObject::CreateChild(m, w.name);
            wheel->transform().SetLocalPosition({w.x, kWheelRadius, w.z});
            GameObject::CreateChild(wheel->transform(), "Spin");
        }
        GameObject::CreateChild(m, "Car_ShadowCaster");
        GameObject* glow = GameObject::CreateChild(m, "Car_TailLight_Glow");
        // Starts dark, so a glow that is active later was switched on during the test.
        glow->SetActive(false);
        GameObject::CreateChild(m, "CamTargetPoint")->transform().SetLocalPosition({0.0f, 1.0f, 0.5f});
        AddParticles(m, "Nitro1", {0.3f, 0.4f, -2.0f}, 120.0f);
        // The two nitro rates differ, 120 against 240, so a test can tell whether each system kept
        // its own value.
        AddParticles(m, "Nitro2", {-0.3f, 0.4f, -2.0f}, 240.0f);
        AddParticles(m, "TireSmokeRL", {-kWheelX, 0.1f, -kWheelZ}, 20.0f);
        AddParticles(m, "TireSmokeRR", {kWheelX, 0.1f, -kWheelZ}, 20.0f);
        AddParticles(m, "HitEffectFire", {0.0f, 0.8f, 1.5f}, 30.0f);
        // Rate 0 means that nothing is emitted over time even while the system plays; the same
        // holds for the two car sparks below.
        AddParticles(m, "HitEffectSpark", {0.0f, 0.5f, 2.0f}, 0.0f);
        AddParticles(m, "Car_Spark", {0.0f, 0.05f, 0.0f}, 0.0f);
        AddParticles(m, "Jump_CarSpark", {0.0f, 0.05f, 0.0f}, 0.0f);
        AddTrail(m, "TireSkidRL", {-kWheelX, 0.02f, -kWheelZ});
        AddTrail(m, "TireSkidRR", {kWheelX, 0.02f, -kWheelZ});
        AddTrail(m, "TailTrailL", {-0.6f, 0.7f, -2.0f});
        AddTrail(m, "TailTrailR", {0.6f, 0.7f, -2.0f});
        return &m;
    }

    // A car standing at `at`; the model arrives through UpdateNewCarData as it does in a race,
    // unless the test announces it itself (Announce).
    CarRig BuildCar(bool bot, const Engine::Vector3& at = Engine::Vector3(0.0f), bool announce = true) {
        using Engine::GameObject;
        using namespace TorvaneArcadeRacing::Gameplay::Player;
        CarRig car;
        {
            // The rig's objects and components are added inside this scope, and `playerType` and
            // `groundLayer` are assigned before it closes. Placing, model and announcement follow
            // after it. Keep a new component and its settings inside, so that it is built under
            // the same conditions.
            Engine::ConstructionScope scope;
            car.root = GameObject::Create(bot ? "BotCar" : "Racer");
            car.root->SetTag(bot ? "Bot" : "Player");
            GameObject* sphere = GameObject::CreateChild(car.root->transform(), "Sphere");
            car.input = sphere->AddComponent<ScriptedInput>();
            car.controller = sphere->AddComponent<SphereController>();
            car.controller->playerType = bot ? TorvaneArcadeRacing::Singletons::PlayerType::Bot
                                             : TorvaneArcadeRacing::Singletons::PlayerType::Player;
            car.root->AddComponent<CarSoundsHandler>();
            GameObject* follower = GameObject::CreateChild(car.root->transform(), "Follower");
            car.follower = follower->AddComponent<SphereFollower>();
            car.effects = GameObject::CreateChild(follower->transform(), "Effects")
                              ->AddComponent<PlayerParticlesController>();
            GameObject* body = GameObject::CreateChild(follower->transform(), "WholeBody");
            car.wheels = body->AddComponent<WheelsController>();
            // A mask, not a layer number: 1 << 8 = 256 selects the road layer alone.
            car.wheels->groundLayer = 1 << kRoadLayer;
            car.wholeBody = &body->transform();
            car.sphere = &sphere->transform();
        }
        // Sphere and follower are siblings under the root, so each has to be moved by itself.
        // Effects, body and model hang below the follower and come along with it.
        car.sphere->SetPosition(at);
        car.follower->transform().SetPosition(at);
        car.model = BuildModel(*car.wholeBody, bot);
        // With `announce` false the model is in place but the follower has not been told of it;
        // the test has to call Announce itself.
        if (announce) Announce(car);
        return car;
    }
    // Takes the bot flag from the controller, so the announcement cannot disagree with the way the
    // rig was built.
    static void Announce(const CarRig& car) {
        const bool bot = car.controller->playerType == TorvaneArcadeRacing::Singletons::PlayerType::Bot;
        car.follower->UpdateNewCarData(*car.model, 0, bot);
    }

    // The registry entries the race setup fills for the player's car.
    static void RegisterPlayer(const CarRig& car) {
        // BuildCar does not do this, so a test that needs the player in the registry must call it.
        // There is one set of entries, and a second call replaces the first car. The instance is
        // dereferenced unchecked and must already exist.
        auto& registry = *TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance();
        registry.playerSphereController = car.controller;
        registry.playerSphereTransform = car.sphere;
        registry.playerSphereFollower = car.follower;
        registry.playerSphereFollowerTransform = &car.follower->transform();
    }

    // A static road slab on the road layer whose top face is at `topY`.
    static Engine::GameObject* Road(const Engine::Vector3& centre = {0.0f, -0.5f, 0.0f},
                                    const Engine::Vector3& size = {40.0f, 1.0f, 200.0f},
                                    const Engine::Quaternion& rotation = Engine::Math::Identity()) {
        // For a level slab the top face lies at centre.y + size.y / 2. The defaults give -0.5 +
        // 0.5 = 0, the height at which BuildCar places a car by default, and reach from -20 to 20
        // in x and from -100 to 100 in z.
        Engine::GameObject* road = Engine::GameObject::Create("Road");
        road->SetLayer(kRoadLayer);
        road->SetTag("Road");
        road->transform().SetPositionAndRotation(centre, rotation);
        road->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return road;
    }

    // Both systems are handed to the runtime by address, so they are members and must live for as
    // long as it uses them.
    Engine::PhysicsSystem physics;
    Engine::NullRenderSystem renderer;
    int qualityBefore = 1;
};

}  // namespace VoltrixTests
