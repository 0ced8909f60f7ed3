#include "content/rigs/CarRigs.h"
#include "gameplay/player/PlayerCollisionHandler.h"

#include "content/rigs/GameLayers.h"
#include "content/visuals/CarEffects.h"
#include "gameplay/inputs/PlayerInputHandler.h"
#include "gameplay/ai/AIInputHandler.h"
#include "gameplay/ai/PlayerAIDriver.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "content/sounds/GameSounds.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

namespace Content::CarRigs {

namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::PlayerType;

// The hull: about a car's footprint, lifted clear of the road so that only the sphere touches
// it, while cars and obstacles meet the hull.
const Engine::Vector3 kHullSize{2.0f, 1.0f, 4.2f};
const Engine::Vector3 kHullCenter{0.0f, 1.3f, 0.0f};

void AddBody(Engine::GameObject& sphere) {
    auto* body = sphere.AddComponent<Engine::Rigidbody>();
    body->SetMass(kBodyMass);
    // The driving model applies its own gravity towards the road every step.
    body->SetUseGravity(false);
    // The model turns the body itself; contacts must not spin it.
    body->SetFreezeRotation(true);
    // Discrete on purpose: the continuous sweep runs from the body's origin, which here is the
    // bottom of the sphere, on the road itself, so it would stop the car on the surface it
    // drives on. At 60 m/s a step moves 1.2 m, less than the sphere's 2 m diameter.
    body->SetCollisionDetectionMode(Engine::CollisionDetectionMode::Discrete);

    // The velocity is set every step, so the sphere slides rather than grips: no friction.
    const Engine::PhysicMaterial slick{0.0f, 0.0f};
    auto* ball = sphere.AddComponent<Engine::SphereCollider>();
    ball->SetRadius(kSphereRadius);
    ball->SetCenter({0.0f, kSphereRadius, 0.0f});
    ball->SetMaterial(slick);

    auto* hull = sphere.AddComponent<Engine::BoxCollider>();
    hull->SetSize(kHullSize);
    hull->SetCenter(kHullCenter);
    hull->SetMaterial(slick);
}

SphereController& AddController(Engine::GameObject& sphere, PlayerType type) {
    sphere.AddComponent<TorvaneArcadeRacing::Gameplay::Spline::SplineTracker>();
    auto* controller = sphere.AddComponent<SphereController>();
    controller->playerType = type;
    controller->groundLayer = GameLayers::GroundMask;
    controller->botIgnoreLayer = GameLayers::BotIgnoreMask;
    controller->botCompleteIgnoreLayer = GameLayers::BotCompleteIgnoreMask;
    sphere.AddComponent<TorvaneArcadeRacing::Gameplay::Player::PlayerCollisionHandler>();
    return *controller;
}

// The visual car: effects, the whole body that carries the wheels (and, once it arrives, the
// body template), and the follower. The follower looks for the other two when it is added.
void BuildFollower(Engine::GameObject& slot, bool player) {
    using namespace TorvaneArcadeRacing::Gameplay::Player;
    Engine::GameObject* effectsObject = Engine::GameObject::CreateChild(slot.transform(), "Effects");
    auto* effects = effectsObject->AddComponent<PlayerParticlesController>();
    if (player) Visuals::CarEffects::AddSpeedLines(*effectsObject, *effects);
    Engine::GameObject* whole = Engine::GameObject::CreateChild(slot.transform(), "WholeBody");
    whole->AddComponent<WheelsController>()->groundLayer = GameLayers::GroundMask;
    slot.AddComponent<SphereFollower>();
}

Engine::GameObject& BuildRoot(const char* rootName, const char* sphereName, const char* tag, int layer,
                              PlayerType type, Engine::GameObject*& sphereOut) {
    GameLayers::Define();
    Engine::GameObject* root = Engine::GameObject::Create(rootName);
    root->SetTag(tag);
    Sounds::AttachCarSounds(*root, std::string_view(tag) == "Bot");
    Engine::GameObject* sphere = Engine::GameObject::CreateChild(root->transform(), sphereName);
    sphere->SetTag(tag);
    sphere->SetLayer(layer);
    AddBody(*sphere);
    Engine::GameObject* follower = Engine::GameObject::CreateChild(root->transform(), kFollowerSlotName);
    follower->SetTag(tag);
    BuildFollower(*follower, type == PlayerType::Player);
    sphereOut = sphere;
    return *root;
}

template <class Driver>
Driver& AddDriver(Engine::GameObject& sphere) {
    auto* ai = sphere.AddComponent<Driver>();
    ai->blocksLayer = GameLayers::AIBlocksMask;
    ai->obstacleLayer = GameLayers::AIObstacleMask;
    // At 50 m/s a change of lanes takes a second or more: the driver must see that far.
    ai->detectionDistance = kAIDetectionDistance;
    return *ai;
}

}  // namespace

TorvaneArcadeRacing::Gameplay::AI::AIInputHandler& AddAIDriver(Engine::GameObject& sphere) {
    return AddDriver<TorvaneArcadeRacing::Gameplay::AI::AIInputHandler>(sphere);
}

Engine::GameObject* BuildRacer(RacerDriver driver) {
    Engine::GameObject* sphere = nullptr;
    Engine::GameObject& root = BuildRoot("Racer", kPlayerSphereName, "Player", GameLayers::Player, PlayerType::Player, sphere);
    // The driver decides before the tracker and the model read it this frame.
    if (driver == RacerDriver::AI)
        AddDriver<TorvaneArcadeRacing::Gameplay::AI::PlayerAIDriver>(*sphere);
    else
        sphere->AddComponent<TorvaneArcadeRacing::Gameplay::Inputs::PlayerInputHandler>();
    AddController(*sphere, PlayerType::Player);
    return &root;
}

Engine::GameObject* BuildBot() {
    Engine::GameObject* sphere = nullptr;
    Engine::GameObject& root = BuildRoot("Bot", kBotSphereName, "Bot", GameLayers::Bot, PlayerType::Bot, sphere);
    AddAIDriver(*sphere);
    AddController(*sphere, PlayerType::Bot);
    return &root;
}

void Register(Engine::Runtime& rt, RacerDriver driver) {
    GameLayers::Define();
    rt.RegisterTemplate(kRacerPath, [driver] { return BuildRacer(driver); });
    rt.RegisterTemplate(kBotPath, BuildBot);
}

}  // namespace Content::CarRigs
