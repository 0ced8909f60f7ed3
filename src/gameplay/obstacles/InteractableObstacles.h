#pragma once
// A loose prop along the road (crate, cone, barrel). It is pinned in place until a car drives
// into its trigger volume; then it shatters into shards that fly off the way the car was going
// (`destroyable`) or is knocked away whole and pulled down hard. A knocked prop knocks the props
// it flies into. The prop's objects are tagged "Interactables", not "Obstacle": hitting one never
// crashes a car. Every prop removes itself 5 s after its first hit.

#include "gameplay/obstacles/ObstacleType.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class BoxCollider;
class Collider;
class Rigidbody;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class InteractableObstacles : public Engine::Component {
public:
    static constexpr float kRemoveAfterSeconds = 5.0f;

    ObstacleType obstacleType = ObstacleType::Interactable;
    Engine::LayerMask groundLayer{0};
    float shootForce = 5.0f;
    float shardsShootForce = 25.0f;
    float torqueForce = 10.0f;
    Engine::Ref<Engine::BoxCollider> triggerBoxCollider;
    Engine::Ref<Engine::Collider> thisCollider;
    float maxExpansionX = 2.0f;
    float maxExpansionZ = 2.0f;
    bool destroyable = false;
    std::vector<Engine::Ref<Engine::GameObject>> breakableObjects;
    int bodyType = 1;  // 1 Metal, 2 Plastic, 3 Wood, 4 Container, 5 Thunder
    float minDistanceForSound = 50.0f;
    bool firstCollisionHappened = false;
    Engine::Ref<Engine::Rigidbody> myRigidbody;
    Engine::Vector3 gravity{0.0f};
    Engine::Vector3 initialChildColliderSize{0.0f};
    Engine::Vector3 initialPosition{0.0f};

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void Hit(Engine::Collider& hitter, float spatialBlend, bool shatter);
    void Knock(Engine::Collider& hitter);
    void Break(Engine::Collider& hitter);
    // The push direction away from the hitter, lifted by `lift` in the hitter's frame.
    Engine::Vector3 PushDirection(const Engine::Transform& hitter, float lift) const;
    static Engine::Vector3 SpinAxis(const Engine::Transform& hitter, const Engine::Vector3& hitterVelocity);
    void PlayHitSound(float spatialBlend) const;
    void GrowTrigger();
    Engine::Sequence RemoveLater();
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
