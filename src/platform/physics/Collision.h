#pragma once
// What a component receives in OnCollisionEnter/Stay/Exit. Every pointer is valid only during
// the call; keep a Ref<T> to anything needed later.

#include "platform/math/Math.h"

#include <cstddef>
#include <span>

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};      // on the other collider's surface, world space
    Vector3 normal{0.0f};     // unit, pointing from the other collider towards this one
    float separation = 0.0f;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;            // the other collider
    Rigidbody* rigidbody = nullptr;          // the other collider's body, or null for a static collider
    GameObject* gameObject = nullptr;        // the other collider's object
    Transform* transform = nullptr;          // the other body's transform, else the other collider's
    std::span<const ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity{0.0f};          // other's velocity minus this one's, before the step
    Vector3 impulse{0.0f};                   // total impulse the solver applied to this side (N·s)

    size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(size_t i) const { return contacts[i]; }
};

}  // namespace Engine
