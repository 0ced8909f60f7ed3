// Ray, sweep and overlap queries against one world. Every callback sets both its filter group and
// mask and also tests each part's own layer and trigger flag, since Bullet's defaults would hit
// triggers and every layer, and a compound body carries the union of its parts' layers.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace Engine {
namespace {

bool ProxyPasses(const btBroadphaseProxy* proxy, const PhysicsWorld::QueryFilter& filter) {
    if (!(proxy->m_collisionFilterGroup & filter.layerMask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return true;
}

bool EntryPasses(const ColliderEntry* e, const PhysicsWorld::QueryFilter& filter) {
    if (!e || e->removing) return false;
    if (!(filter.layerMask & int(1u << unsigned(e->layer)))) return false;
    return filter.hitTriggers || !e->trigger;
}

// A compound child reports its index as the "triangle" with part -1; a mesh reports its triangle.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return -1;
    return info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}
int TriangleIndexOf(const ColliderEntry* e, const btCollisionWorld::LocalShapeInfo* info) {
    if (!info || e->collider->kind() != Collider::Kind::Mesh) return -1;
    return info->m_triangleIndex;
}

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
        if (!EntryPasses(e, filter) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        entry = e;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = TriangleIndexOf(e, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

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

// ---- sweeps that start inside ----------------------------------------------------------------
//
// A sweep never counts what it overlaps where it starts (ClosestSweep skips hits at fraction 0),
// yet Bullet still runs its time-of-impact search, penetration depth and all, for every such
// pair; a car's look-ahead probe starts inside the car's own hull and sphere, and that search
// was most of what an AI driver cost. Objects whose every part overlaps the swept shape at its
// start by clearly more than rounding are left out before Bullet looks at them. The test is on
// the shapes' cores (a box without its rounded margin, a sphere whole), which the shapes
// Bullet sees contain, so it can only leave out pairs Bullet would have discarded.

constexpr btScalar kCertainOverlap = 0.01f;  // metres of overlap beyond any float rounding

struct Core {
    bool box = false;
    btVector3 half{0, 0, 0};  // box
    btScalar radius = 0;      // sphere
    btTransform pose;
};

bool CoreOf(const btCollisionShape& shape, const btTransform& pose, Core& core) {
    core.pose = pose;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            core.box = true;
            core.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            core.box = false;
            core.radius = static_cast<const btSphereShape&>(shape).getRadius();
            return true;
        default:
            return false;
    }
}

// Separating-axis test of two boxes: true when they overlap by more than `depth` along every
// candidate axis (the faces of each and the cross products of their edges).
bool BoxesOverlapBy(const Core& a, const Core& b, btScalar depth) {
    const btMatrix3x3& ra = a.pose.getBasis();
    const btMatrix3x3& rb = b.pose.getBasis();
    const btVector3 t = b.pose.getOrigin() - a.pose.getOrigin();
    btVector3 axesA[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
    btVector3 axesB[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
    auto overlapsOn = [&](const btVector3& axis) {
        const btScalar length = axis.length();
        if (length < btScalar(1e-6)) return true;  // parallel edges: the face axes decide
        const btVector3 l = axis / length;
        btScalar r = 0;
        for (int i = 0; i < 3; ++i)
            r += a.half[i] * btFabs(axesA[i].dot(l)) + b.half[i] * btFabs(axesB[i].dot(l));
        return r - btFabs(t.dot(l)) > depth;
    };
    for (const btVector3& axis : axesA)
        if (!overlapsOn(axis)) return false;
    for (const btVector3& axis : axesB)
        if (!overlapsOn(axis)) return false;
    for (const btVector3& ea : axesA)
        for (const btVector3& eb : axesB)
            if (!overlapsOn(ea.cross(eb))) return false;
    return true;
}

bool SphereInBoxBy(const Core& sphere, const Core& box, btScalar depth) {
    // The sphere's centre in the box's frame, and the nearest point of the box to it.
    const btVector3 c = box.pose.invXform(sphere.pose.getOrigin());
    btVector3 nearest = c;
    for (int i = 0; i < 3; ++i) nearest[i] = btMax(-box.half[i], btMin(c[i], box.half[i]));
    if (nearest != c) return sphere.radius - (c - nearest).length() > depth;
    // The centre is in the box: it overlaps by its radius plus the way to the nearest face.
    btScalar toFace = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) toFace = btMin(toFace, box.half[i] - btFabs(c[i]));
    return sphere.radius + toFace > depth;
}

bool CoresOverlapBy(const Core& a, const Core& b, btScalar depth) {
    if (a.box && b.box) return BoxesOverlapBy(a, b, depth);
    if (!a.box && !b.box)
        return a.radius + b.radius - (a.pose.getOrigin() - b.pose.getOrigin()).length() > depth;
    return a.box ? SphereInBoxBy(b, a, depth) : SphereInBoxBy(a, b, depth);
}

// True when every part of `object` overlaps `cast` at `castPose` for certain; false whenever
// a part is of a kind the test does not know (meshes), so Bullet decides as before.
bool StartsInside(const btConvexShape& cast, const btTransform& castPose, const btCollisionObject& object) {
    Core castCore;
    if (!CoreOf(cast, castPose, castCore)) return false;
    const btCollisionShape& shape = *object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    Core part;
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return CoreOf(shape, pose, part) && CoresOverlapBy(castCore, part, kCertainOverlap);
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    if (compound.getNumChildShapes() == 0) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (!CoreOf(*compound.getChildShape(i), pose * compound.getChildTransform(i), part)) return false;
        if (!CoresOverlapBy(castCore, part, kCertainOverlap)) return false;
    }
    return true;
}

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    const btConvexShape& cast;
    btTransform castFrom;
    ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;

    ClosestSweep(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f, const btConvexShape& shape,
                 const btTransform& from)
        : world(w), filter(f), cast(shape), castFrom(from) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
    }
    bool firstHitEnough = false;  // set: once anything is met the rest are not looked at

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((firstHitEnough && entry) || !ProxyPasses(proxy, filter)) return false;
        return !StartsInside(cast, castFrom, *static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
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
        point = r.m_hitPointLocal;
        triangle = TriangleIndexOf(e, r.m_localShapeInfo);
        return r.m_hitFraction;
    }
};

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
        if (cp.getDistance() > btScalar(0)) return 0;
        // The query shape is object 0; the world's object is 1 (either way round, skip ours).
        const btCollisionObjectWrapper* other = w1;
        int child = index1;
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

void PhysicsWorld::FillHit(ColliderEntry& e, const btVector3& point, const btVector3& normal, float distance,
                           int triangleIndex, RaycastHit& hit) const {
    hit.point = ToVector(point);
    btVector3 n = normal;
    if (n.length2() > btScalar(1e-12)) n.normalize();
    hit.normal = ToVector(n);
    hit.distance = distance;
    hit.collider = e.collider;
    hit.rigidbody = e.body ? e.body->rigidbody : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &e.collider->transform();
    hit.triangleIndex = triangleIndex;
}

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
    ClosestSweep cb(*this, filter, shape, from);
    world_->convexSweepTest(&shape, from, to, cb);
    if (!cb.entry) return false;
    FillHit(*cb.entry, cb.point, cb.normal, float(cb.m_closestHitFraction) * length, cb.triangle, hit);
    return true;
}

bool PhysicsWorld::ConvexCastMeetsAny(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                      const QueryFilter& filter) {
    Refresh();
    ClosestSweep cb(*this, filter, shape, from);
    cb.firstHitEnough = true;
    world_->convexSweepTest(&shape, from, to, cb);
    return cb.entry != nullptr;
}

void PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                           std::vector<Collider*>& out) {
    Refresh();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    probe.setUserIndex(int(ObjectKind::None));
    OverlapCollector cb(*this, filter);
    world_->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    for (ColliderEntry* e : cb.found) out.push_back(e->collider);
}

}  // namespace Engine
