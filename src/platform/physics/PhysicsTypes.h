#pragma once
// Small value types shared by the physics components and queries.

#include <cstdint>

namespace Engine {

enum class ForceMode {
    Force,           // mass-dependent, spread over the step (N)
    Acceleration,    // mass-independent, spread over the step (m/s²)
    Impulse,         // mass-dependent, all at once at the next step (N·s)
    VelocityChange,  // mass-independent, all at once at the next step (m/s)
};

// Bit flags, combinable with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) != 0;
}

enum class RigidbodyInterpolation {
    None,         // the transform shows the last physics step
    Interpolate,  // the transform blends the last two steps by the time left over in the frame
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,  // every non-discrete mode turns on swept-sphere continuous detection
    ContinuousDynamic,
    ContinuousSpeculative,
};

enum class QueryTriggerInteraction {
    UseGlobal,  // follow Physics::queriesHitTriggers
    Ignore,
    Collide,
};

// Surface response of a collider. Two touching surfaces use the average of their values.
struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

}  // namespace Engine
