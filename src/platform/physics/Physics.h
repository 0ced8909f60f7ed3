#pragma once
// World-wide physics settings and queries. Queries look at the worlds of the active scene and of
// the objects kept across loads, and see colliders created or moved since the last step.

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace Engine {

class Collider;

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);  // every world, at once

    // Whether queries with QueryTriggerInteraction::UseGlobal report trigger colliders.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Layer collision matrix: bodies on layers a and b pass through each other when ignored.
    // Takes effect at the next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // The layers that `layer` touches.
    static int GetLayerCollisionMask(int layer);

    // Closest hit along a ray; `direction` need not be unit length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into a caller-kept buffer (cleared first), to allocate nothing in steady play.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Sweeps a box of `halfExtents`, turned by `orientation`, from `center` along `direction`.
    // Colliders the box already overlaps at the start are not reported.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit& hit, const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether that sweep meets anything: cheaper when several colliders lie in its way, as it
    // looks no further than the first one it meets.
    static bool CheckBoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                             const Quaternion& orientation = Quaternion(1, 0, 0, 0), float maxDistance = Infinity,
                             int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the sphere / box, in a stable order (creation order).
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes transforms moved by game code into the worlds now (queries and steps do it anyway).
    static void SyncTransforms();

    // Back to the defaults: gravity (0, -9.81, 0), every layer touching every layer, triggers hit.
    static void ResetSettings();
};

}  // namespace Engine
