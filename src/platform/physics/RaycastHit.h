#pragma once
// Result of a ray, box or sphere cast. Pointers are valid until the end of the frame at most.

#include "platform/math/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};    // world point where the ray or swept shape touches the collider
    Vector3 normal{0.0f};   // surface normal there, facing the caster
    float distance = 0.0f;  // along the direction from the origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null for a static collider
    Transform* transform = nullptr;  // the body's transform if there is one, else the collider's
    int triangleIndex = -1;          // mesh colliders only
};

}  // namespace Engine
