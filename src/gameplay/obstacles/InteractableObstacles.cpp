/*
 * Start records where the prop stands and how it will be pulled down, and FixedUpdate holds it
 * there until OnTriggerEnter accepts a hitter. From that moment firstCollisionHappened is the
 * shared switch: it ends the trigger's growth and turns away further hits. Hit then leads to Break
 * or Knock, which build their impulses from the same PushStrength, PushDirection and SpinAxis, and
 * starts the timed removal.
 */
#include "gameplay/obstacles/InteractableObstacles.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/obstacles/InteractableSounds.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/player/SphereController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::RaceStatus;

namespace {
constexpr float kGroundRayLength = 30.0f;
constexpr float kKnockGravityScale = 5.0f;
// The directional push is at full strength from this hitter speed on.
constexpr float kFullPushKmh = 200.0f;
constexpr float kKnockLift = 0.5f;
constexpr float kShardLift = 0.1f;
constexpr float kKnockCarry = 0.1f;  // share of the hitter's velocity a knocked prop takes
constexpr float kShardCarry = 0.5f;

// 3.6 turns m/s into km/h, so a hitter at 27.8 m/s (100 km/h) gives 0.5, and everything from about
// 55.6 m/s up gives 1.
float PushStrength(const Vector3& hitterVelocity) {
    return std::min(Math::Magnitude(hitterVelocity) * 3.6f / kFullPushKmh, 1.0f);
}

// A collider without a rigid body counts as standing still, so the push and spin worked out from
// it are zero.
Vector3 VelocityOf(const Engine::Collider& c) {
    const Engine::Rigidbody* body = c.attachedRigidbody();
    return body ? body->velocity() : Vector3(0.0f);
}

// Without a registry or a player this is 0, which leaves every trigger at its initial size.
float PlayerSpeedMultiplier() {
    const auto* registry = Singletons::ReferenceHolder::Instance();
    const auto* player = registry ? registry->playerSphereController.Get() : nullptr;
    return player ? Math::Clamp01(player->SpeedBasedMultiplier) : 0.0f;
}
}  // namespace

void InteractableObstacles::Start() {
    myRigidbody = GetComponent<Engine::Rigidbody>();
    Engine::RaycastHit hit;
    const Vector3 down = -transform().up();
    // The ray follows the prop's own down axis, so a prop on a banked road is later pulled towards
    // that road's surface. With no ground in reach, the prop's own up axis stands in for the
    // normal.
    const Vector3 normal =
        Engine::Physics::Raycast(transform().position(), down, hit, kGroundRayLength, groundLayer.value,
                                 Engine::QueryTriggerInteraction::Ignore)
            ? hit.normal
            : transform().up();
    // An acceleration of five times the world's gravity: 9.81 would become 49.05, directed into
    // the ground found above.
    gravity = -normal * Math::Magnitude(Engine::Physics::gravity()) * kKnockGravityScale;
    if (Engine::BoxCollider* trigger = triggerBoxCollider.Get()) {
        // Must be read before GrowTrigger first changes the size: growth is computed from this
        // value and Hit restores it.
        initialChildColliderSize = trigger->size();
        // It reacts only to cars and knocked props, yet it reaches into the road below the prop:
        // working out its contacts with the road's triangles every step was a large share of a
        // race's physics, for nothing.
        trigger->SetExcludeLayers(groundLayer);
    }
    // FixedUpdate writes this position back on each step, so moving a waiting prop from elsewhere
    // has no lasting effect unless this changes too.
    initialPosition = transform().position();
}

void InteractableObstacles::FixedUpdate() {
    if (GameplayManager::raceStatus == RaceStatus::Idle) return;
    Engine::Rigidbody* body = myRigidbody.Get();
    if (!destroyable && firstCollisionHappened) {
        // Acceleration mode leaves mass out, so light and heavy props are pulled down alike.
        if (body) body->AddForce(gravity, Engine::ForceMode::Acceleration);
    } else if (body) {
        // Pinned: nothing but a car's trigger entry moves it, so a resting prop never drifts.
        body->SetPosition(initialPosition);
        // Resetting the position alone would let speed gained from contacts carry over from step
        // to step.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    } else {
        // Reached when there is no rigid body, as after Break has dropped it; the transform is
        // then held in place directly.
        transform().SetPosition(initialPosition);
    }
    if (!firstCollisionHappened && triggerBoxCollider) GrowTrigger();
}

// Blends width and depth from the initial size to the maximum by the player's speed multiplier;
// height stays. A width of 1 with a maximum of 2 becomes 1.5 at multiplier 0.5. Starting from the
// initial size each time keeps the growth from adding up.
void InteractableObstacles::GrowTrigger() {
    const float m = PlayerSpeedMultiplier();
    const Vector3& s0 = initialChildColliderSize;
    const Vector3 size{s0.x + m * (maxExpansionX - s0.x), s0.y, s0.z + m * (maxExpansionZ - s0.z)};
    // The collider is written only when the size really changes, not on every step.
    if (size != triggerBoxCollider->size()) triggerBoxCollider->SetSize(size);
}

void InteractableObstacles::OnTriggerEnter(Engine::Collider& other) {
    // One hit per prop: a second would push it again and start another removal.
    if (firstCollisionHappened) return;
    if (other.CompareTag("Bot") || other.CompareTag("Player")) {
        Hit(other, 0.0f, destroyable);
        return;
    }
    if (!other.CompareTag("Interactables")) return;
    // The collider may sit on a child object, so the component is looked up through the parents.
    // Requiring that the other prop has been hit keeps resting neighbours with overlapping
    // triggers from setting each other off.
    const auto* knocked = other.GetComponentInParent<InteractableObstacles>();
    // A prop flying through is hit whole, even one that would shatter under a car.
    if (knocked && knocked != this && knocked->firstCollisionHappened) Hit(other, 1.0f, false);
}

void InteractableObstacles::Hit(Engine::Collider& hitter, float spatialBlend, bool shatter) {
    firstCollisionHappened = true;
    PlayHitSound(spatialBlend);
    // GrowTrigger stops once the flag is set, so an enlarged trigger would stay enlarged. This has
    // to come before Break, which destroys the trigger.
    if (Engine::BoxCollider* trigger = triggerBoxCollider.Get()) trigger->SetSize(initialChildColliderSize);
    if (shatter) {
        Break(hitter);
    } else {
        Knock(hitter);
    }
    StartSequence(RemoveLater());
}

Engine::Sequence InteractableObstacles::RemoveLater() {
    co_await Engine::WaitForSeconds(kRemoveAfterSeconds);
    // Takes the whole game object, not just this component.
    Engine::Destroy(&gameObject());
}

// The direction is normalised in the hitter's frame, then its height is replaced by the lift. It
// is not normalised again: straight ahead with lift 0.5 is (0, 0.5, 1), about 1.12 long, so a
// larger lift also means a stronger push.
Vector3 InteractableObstacles::PushDirection(const Engine::Transform& hitter, float lift) const {
    Vector3 local = Math::Normalize(hitter.InverseTransformDirection(transform().position() - hitter.position()));
    local.y = lift;
    return hitter.TransformDirection(local);
}

// A unit axis at right angles to the flat part of the velocity: (3, 0, 4) gives (0.8, 0, -0.6).
// Near standstill it returns zero instead of dividing by almost nothing.
Vector3 InteractableObstacles::SpinAxis(const Engine::Transform& hitter, const Vector3& hitterVelocity) {
    const Vector3 w = hitter.InverseTransformDirection(hitterVelocity);
    const float b = std::sqrt(w.x * w.x + w.z * w.z);
    return b > 1e-5f ? Vector3(w.z / b, 0.0f, -w.x / b) : Vector3(0.0f);
}

void InteractableObstacles::Knock(Engine::Collider& hitter) {
    Engine::Rigidbody* body = myRigidbody.Get();
    if (!body) return;
    // The hitter's collider may be a child part, so the frame of its rigid body is preferred.
    const Engine::Transform& t = hitter.attachedRigidbody() ? hitter.attachedRigidbody()->transform() : hitter.transform();
    const Vector3 v = VelocityOf(hitter);
    // At 30 m/s (108 km/h) the strength is 0.54, so a shootForce of 5 scales the push by 2.7, and
    // the carried share adds 3 along the velocity.
    const Vector3 push = PushDirection(t, kKnockLift) * (shootForce * PushStrength(v));
    body->AddForce(v * kKnockCarry + push, Engine::ForceMode::Impulse);
    body->AddTorque(SpinAxis(t, v) * torqueForce, Engine::ForceMode::Impulse);
}

void InteractableObstacles::Break(Engine::Collider& hitter) {
    // Cars pass through where the prop stood; only its shards are left to fly.
    for (Engine::Component* c : {static_cast<Engine::Component*>(myRigidbody.Get()),
                                 static_cast<Engine::Component*>(triggerBoxCollider.Get()),
                                 static_cast<Engine::Component*>(thisCollider.Get())}) {
        if (!c) continue;
        // Disabling first takes the component out of play without relying on when Destroy takes
        // effect.
        c->SetEnabled(false);
        Engine::Destroy(c);
    }
    // FixedUpdate tests this reference and from here on holds the transform instead.
    myRigidbody.Reset();
    const Engine::Transform& t = hitter.attachedRigidbody() ? hitter.attachedRigidbody()->transform() : hitter.transform();
    const Vector3 v = VelocityOf(hitter);
    const Vector3 push = PushDirection(t, kShardLift) * (shardsShootForce * PushStrength(v));
    const Vector3 spin = SpinAxis(t, v) * torqueForce;
    for (const auto& ref : breakableObjects) {
        Engine::GameObject* shard = ref.Get();
        if (!shard) continue;
        shard->SetActive(true);
        // Shards get a body only now, so they cannot move before the prop breaks.
        auto* body = shard->AddComponent<Engine::Rigidbody>();
        body->SetMass(0.2f);
        body->SetInterpolation(Engine::RigidbodyInterpolation::Interpolate);
        body->SetCollisionDetectionMode(Engine::CollisionDetectionMode::ContinuousDynamic);
        if (!shard->GetComponent<Engine::BoxCollider>()) shard->AddComponent<Engine::BoxCollider>();
        // An impulse is divided by the mass of 0.2: a hitter at 20 m/s carries over 10, which
        // alone gives a shard 50 m/s. All shards receive the same push and spin.
        body->AddForce(v * kShardCarry + push, Engine::ForceMode::Impulse);
        body->AddTorque(spin, Engine::ForceMode::Impulse);
    }
}

void InteractableObstacles::PlayHitSound(float spatialBlend) const {
    // bodyType counts from 1 and the enum from 0, so 3 becomes 2; values outside the range are
    // clamped to the first or last sound.
    const int type = std::clamp(bodyType - 1, 0, int(InteractableSoundType::Thunder));
    InteractableSounds::Play(InteractableSoundType(type), transform().position(), spatialBlend);
}

void InteractableObstacles::OnCollisionEnter(const Engine::Collision&) {
    if (ObstacleRules::IsIdleStatus(GameplayManager::raceStatus)) return;
    // Without a player the distance is infinite, so the prop stays silent.
    if (ObstacleRules::DistanceToPlayer(transform().position()) < minDistanceForSound) PlayHitSound(0.9f);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
