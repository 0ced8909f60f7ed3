// Ray, sweep and overlap queries against one world. Every callback sets both its filter group and
// mask and also tests each part's own layer and trigger flag, since Bullet's defaults would hit
// triggers and every layer, and a compound body carries the union of its parts' layers.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace Engine {
namespace {

// Coarse test on a whole object, before its shape is examined. A compound with layer bits 0110
// passes a mask of 0100, though its part on bit 0010 must not be hit; EntryPasses settles that per
// part.
bool ProxyPasses(const btBroadphaseProxy* proxy, const PhysicsWorld::QueryFilter& filter) {
    if (!(proxy->m_collisionFilterGroup & filter.layerMask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return true;
}

bool EntryPasses(const ColliderEntry* e, const PhysicsWorld::QueryFilter& filter) {
    if (!e || e->removing) return false;
    // Layer 3 gives bit 8, so a mask of 10 (1010) lets it through and a mask of 4 doesn't. The
    // layer must lie in 0 to 31; the unsigned shift keeps layer 31 well defined.
    if (!(filter.layerMask & int(1u << unsigned(e->layer)))) return false;
    return filter.hitTriggers || !e->trigger;
}

// A compound child reports its index as the "triangle" with part -1; a mesh reports its triangle.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    // Part -1 with index 2 means child 2. Part 0 with index 57 is a mesh triangle and gives -1, as
    // does a plain shape without info, leaving Resolve to fall back on a body's single solid.
    if (!info) return -1;
    return info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}
// Checks the collider's kind because the same field holds a child index for compounds, which would
// otherwise be reported as a triangle number.
int TriangleIndexOf(const ColliderEntry* e, const btCollisionWorld::LocalShapeInfo* info) {
    if (!info || e->collider->kind() != Collider::Kind::Mesh) return -1;
    return info->m_triangleIndex;
}

// Keeps the nearest accepted hit. Bullet calls it in no set order of distance, and the fraction it
// returns shortens the rest of the search.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;

    ClosestRay(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f) : world(w), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyPasses(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e = world.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        // A rejected hit must hand back the current fraction, not its own, or it would hide what
        // lies behind it. With a best of 0.6, a filtered trigger at 0.3 returns 0.6, and a solid
        // at 0.5 can still win.
        if (!EntryPasses(e, filter) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        entry = e;
        // A local normal is turned by the object's basis only; being a direction, it takes no
        // translation.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = TriangleIndexOf(e, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

// Gathers every accepted hit by leaving m_closestHitFraction at its starting value, so the ray is
// never cut short. Hits are stored in the order Bullet finds them, not by distance, and a collider
// can appear more than once, as when a ray crosses several triangles of a mesh.
struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        ColliderEntry* entry;
        btScalar fraction;
        btVector3 normal;
        int triangle;
    };
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    std::vector<Hit> hits;

    AllRays(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f) : world(w), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
        // With no flags set, Bullet does not filter out the back faces of triangles.
        m_flags = 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyPasses(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e = world.Resolve(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!EntryPasses(e, filter)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({e, r.m_hitFraction, n, TriangleIndexOf(e, r.m_localShapeInfo)});
        return m_closestHitFraction;  // keep the whole ray
    }
};

// The sweep counterpart of ClosestRay. It also stores the contact point, which can't be worked out
// from the fraction because the swept shape has extent.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;

    ClosestSweep(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f) : world(w), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyPasses(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape that already overlaps at the start is not a hit along the way.
        if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
        ColliderEntry* e = world.Resolve(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!EntryPasses(e, filter) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        entry = e;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, Bullet gives this point in world space, so unlike the normal it needs
        // no conversion.
        point = r.m_hitPointLocal;
        triangle = TriangleIndexOf(e, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

// Bullet calls this once per contact point, so a box resting on a face may report the same
// collider several times. The search through found keeps one entry for each.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    std::vector<ColliderEntry*> found;

    OverlapCollector(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f) : world(w), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyPasses(proxy, filter); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Only a positive gap is refused, so shapes that exactly touch at distance 0 count as
        // overlapping.
        if (cp.getDistance() > btScalar(0)) return 0;
        // The query shape is object 0; the world's object is 1 (either way round, skip ours).
        const btCollisionObjectWrapper* other = w1;
        int child = index1;
        // The probe is tagged None in Overlap, so a None on side 1 means the world's object is
        // side 0. The child index has to switch with it, or Resolve would pick a part using the
        // probe's index.
        if (ObjectKind(w1->getCollisionObject()->getUserIndex()) == ObjectKind::None) {
            other = w0;
            child = index0;
        }
        ColliderEntry* e = world.Resolve(other->getCollisionObject(), child);
        if (EntryPasses(e, filter) && std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
        return 0;
    }
};

}  // namespace

// Shared by the ray and sweep queries so that they report hits alike. The caller works out the
// distance, since only it knows the length of the cast.
void PhysicsWorld::FillHit(ColliderEntry& e, const btVector3& point, const btVector3& normal, float distance,
                           int triangleIndex, RaycastHit& hit) const {
    hit.point = ToVector(point);
    btVector3 n = normal;
    // The bound is on the squared length, so normals shorter than about 1e-6 are left as they are;
    // normalizing a zero vector would divide by zero.
    if (n.length2() > btScalar(1e-12)) n.normalize();
    hit.normal = ToVector(n);
    hit.distance = distance;
    hit.collider = e.collider;
    hit.rigidbody = e.body ? e.body->rigidbody : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &e.collider->transform();
    hit.triangleIndex = triangleIndex;
}

// Refresh comes first so that changes made since the last step are seen by the query. length must
// be the distance between from and to: a fraction of 0.25 over 20 gives a distance of 5. On a
// miss, hit is left untouched.
bool PhysicsWorld::Raycast(const btVector3& from, const btVector3& to, float length,
                           const QueryFilter& filter, RaycastHit& hit) {
    Refresh();
    ClosestRay cb(*this, filter);
    world_->rayTest(from, to, cb);
    if (!cb.entry) return false;
    btVector3 point = from.lerp(to, cb.m_closestHitFraction);
    FillHit(*cb.entry, point, cb.normal, float(cb.m_closestHitFraction) * length, cb.triangle, hit);
    return true;
}

// Appends to hits without clearing or sorting it, so a caller that reuses the vector or needs the
// nearest first must see to that itself.
void PhysicsWorld::RaycastAll(const btVector3& from, const btVector3& to, float length,
                              const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    Refresh();
    AllRays cb(*this, filter);
    world_->rayTest(from, to, cb);
    for (const auto& h : cb.hits) {
        RaycastHit hit;
        FillHit(*h.entry, from.lerp(to, h.fraction), h.normal, float(h.fraction) * length, h.triangle, hit);
        hits.push_back(hit);
    }
}

bool PhysicsWorld::ConvexCast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                              float length, const QueryFilter& filter, RaycastHit& hit) {
    Refresh();
    ClosestSweep cb(*this, filter);
    world_->convexSweepTest(&shape, from, to, cb);
    if (!cb.entry) return false;
    // The distance is how far the shape travelled, not how far away the contact point is: a
    // fraction of 0.5 over 8 gives 4, even if the point lies ahead of the shape's origin by its
    // radius.
    FillHit(*cb.entry, cb.point, cb.normal, float(cb.m_closestHitFraction) * length, cb.triangle, hit);
    return true;
}

// Tests a temporary object that is never added to the world and only borrows the shape, so the
// shape must outlive the call. Results are appended to out.
void PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                           std::vector<Collider*>& out) {
    Refresh();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    // The collector tells the probe from the world's objects by this tag, so it must be set before
    // contactTest.
    probe.setUserIndex(int(ObjectKind::None));
    OverlapCollector cb(*this, filter);
    world_->contactTest(&probe, cb);
    // Sorting by serial makes the result independent of the order in which Bullet reports
    // contacts.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    for (ColliderEntry* e : cb.found) out.push_back(e->collider);
}

}  // namespace Engine
