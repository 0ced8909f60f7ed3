/*
 * Holds the process-wide physics settings and turns each query into Bullet terms, asks the worlds
 * in turn and merges their answers. A ray or sweep first goes through PrepareRay, which rejects
 * unusable input and makes the length finite, and each world then gets a filter from MakeFilter.
 * Closest-hit queries keep the smallest distance over the worlds, while list queries gather into
 * one vector. Settings live in State(); gravity and layer changes must also be passed on to the
 * worlds, whereas the trigger setting is read afresh for each query.
 */
#include "platform/physics/Physics.h"

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

// Queries need finite rays; this is far past any track.
constexpr float kLongestQuery = 100000.0f;

// The masks have no initialiser of their own, so the constructor must fill them. -1 sets all 32
// bits: each layer starts out meeting every layer, itself included.
struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::array<int, 32> collisionMasks;
    Settings() { collisionMasks.fill(-1); }
};

// Built on the first call, so it is ready even if another source's static initialiser asks for it.
Settings& State() {
    static Settings settings;
    return settings;
}

// An explicit Collide overrides the global setting, UseGlobal follows it as it stands now, and any
// other value leaves triggers out.
PhysicsWorld::QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld::QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && State().queriesHitTriggers);
    return f;
}

// Changes maxDistance in place and writes the unit direction; on false the caller must report no
// hit. A zero direction and a zero, negative or NaN distance are refused. Direction (0, 0, 5) with
// an infinite distance gives unit (0, 0, 1) and 100000. The cap has to come before the end point
// is computed, since 0 times infinity would put NaN in its x and y.
bool PrepareRay(const Vector3& direction, float& maxDistance, Vector3& unit) {
    unit = Math::Normalize(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f) || std::isnan(maxDistance)) return false;
    maxDistance = std::min(maxDistance, kLongestQuery);
    return true;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Shared by BoxCast and SphereCast. `hit` is written only when something is found, so on false it
// still holds what the caller had in it.
bool Sweep(const btConvexShape& shape, const Vector3& origin, const Quaternion& orientation,
           const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
           QueryTriggerInteraction triggers) {
    Vector3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return false;
    // The same rotation serves both ends, so the shape slides without turning.
    btQuaternion q = PhysicsWorld::ToBt(glm::normalize(orientation));
    btTransform from(q, PhysicsWorld::ToBt(origin));
    btTransform to(q, PhysicsWorld::ToBt(origin + unit * maxDistance));
    bool found = false;
    // Each world answers into its own `h`, so a farther hit cannot overwrite a nearer one. With
    // distances 12, 7 and 7 from three worlds, the second is kept: a tie stays with the world
    // asked first.
    ForEachWorld([&](PhysicsWorld& w) {
        RaycastHit h;
        if (w.ConvexCast(shape, from, to, maxDistance, MakeFilter(layerMask, triggers), h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    });
    return found;
}

}  // namespace

Vector3 Physics::gravity() {
    return State().gravity;
}

void Physics::SetGravity(const Vector3& g) {
    State().gravity = g;
    // Each Bullet world holds its own copy of gravity, so storing the value in State() is not
    // enough. All() is used here, not the ForEachWorld of the queries, because the setting applies
    // to every world.
    for (PhysicsWorld* w : PhysicsWorld::All()) w->bullet().setGravity(PhysicsWorld::ToBt(g));
}

bool Physics::queriesHitTriggers() {
    return State().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    State().queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // Both rows are changed to keep the matrix symmetric, which lets GetIgnoreLayerCollision read
    // just one. Ignoring 8 and 9 clears bit 9 in row 8 and bit 8 in row 9, turning -1 into -513
    // and -257. With a equal to b, the layer stops meeting itself. The shift is unsigned so that
    // layer 31 does not overflow an int.
    auto& masks = State().collisionMasks;
    if (ignore) {
        masks[size_t(a)] &= ~int(1u << unsigned(b));
        masks[size_t(b)] &= ~int(1u << unsigned(a));
    } else {
        masks[size_t(a)] |= int(1u << unsigned(b));
        masks[size_t(b)] |= int(1u << unsigned(a));
    }
    for (PhysicsWorld* w : PhysicsWorld::All()) w->MarkFiltersDirty();
}

// An invalid layer counts as not ignored here, though GetLayerCollisionMask gives it an empty
// mask.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (State().collisionMasks[size_t(a)] & int(1u << unsigned(b))) == 0;
}

int Physics::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? State().collisionMasks[size_t(layer)] : 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return false;
    btVector3 from = PhysicsWorld::ToBt(origin);
    btVector3 to = PhysicsWorld::ToBt(origin + unit * maxDistance);
    bool found = false;
    // Merged as in Sweep: strictly nearer hits replace the current one, and `hit` is left alone
    // when no world finds anything.
    ForEachWorld([&](PhysicsWorld& w) {
        RaycastHit h;
        if (w.Raycast(from, to, maxDistance, MakeFilter(layerMask, triggers), h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    });
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the ray is checked, so a refused ray also leaves an empty list and not the
    // previous query's hits. Clearing keeps the capacity, which is what spares later calls an
    // allocation.
    hits.clear();
    Vector3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return 0;
    btVector3 from = PhysicsWorld::ToBt(origin);
    btVector3 to = PhysicsWorld::ToBt(origin + unit * maxDistance);
    ForEachWorld(
        [&](PhysicsWorld& w) { w.RaycastAll(from, to, maxDistance, MakeFilter(layerMask, triggers), hits); });
    // Hits from several worlds share the vector, so they are put in order only once all are in.
    // The sort is stable: equal distances keep the order in which they were gathered.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return int(hits.size());
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hit, const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Negative extents are taken as their size and flat ones get a minimum thickness: (-2, 0, 3)
    // becomes (2, 0.0001, 3). The other box queries do the same.
    btVector3 half = PhysicsWorld::ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f)));
    btBoxShape box(half);
    return Sweep(box, center, orientation, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::CheckBoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                           const Quaternion& orientation, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    Vector3 unit;
    if (!PrepareRay(direction, maxDistance, unit)) return false;
    btBoxShape box(PhysicsWorld::ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
    btQuaternion q = PhysicsWorld::ToBt(glm::normalize(orientation));
    btTransform from(q, PhysicsWorld::ToBt(center));
    btTransform to(q, PhysicsWorld::ToBt(center + unit * maxDistance));
    bool met = false;
    // The loop over the worlds has no early exit, so `met` makes the remaining ones cost nothing
    // once one has answered yes.
    ForEachWorld([&](PhysicsWorld& w) {
        if (!met) met = w.ConvexCastMeetsAny(box, from, to, MakeFilter(layerMask, triggers));
    });
    return met;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    // A sphere looks the same however it is turned, so the identity rotation (w comes first) will
    // do.
    return Sweep(sphere, origin, Quaternion(1, 0, 0, 0), direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    btTransform pose(btQuaternion::getIdentity(), PhysicsWorld::ToBt(center));
    // All worlds add to the same list, one after another, so the colliders come grouped by world.
    ForEachWorld([&](PhysicsWorld& w) { w.Overlap(sphere, pose, MakeFilter(layerMask, triggers), out); });
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    btBoxShape box(PhysicsWorld::ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
    btTransform pose(PhysicsWorld::ToBt(glm::normalize(orientation)), PhysicsWorld::ToBt(center));
    ForEachWorld([&](PhysicsWorld& w) { w.Overlap(box, pose, MakeFilter(layerMask, triggers), out); });
    return out;
}

void Physics::SyncTransforms() {
    ForEachWorld([](PhysicsWorld& w) { w.Refresh(); });
}

void Physics::ResetSettings() {
    // A fresh Settings restores all defaults together; the loop then hands the worlds what they
    // must be told, gravity by value and the layer masks by marking their filters.
    State() = Settings{};
    for (PhysicsWorld* w : PhysicsWorld::All()) {
        w->bullet().setGravity(PhysicsWorld::ToBt(State().gravity));
        w->MarkFiltersDirty();
    }
}

}  // namespace Engine
