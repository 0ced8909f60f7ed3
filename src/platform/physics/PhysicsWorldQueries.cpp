// Ray, sweep and overlap queries against one world. Every callback sets both its filter group and
// mask and also tests each part's own layer and trigger flag, since Bullet's defaults would hit
// triggers and every layer, and a compound body carries the union of its parts' layers.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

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

struct ClosestRay final : PhysicsWorld::ClosestRayCallback {
    const PhysicsWorld& world;
    PhysicsWorld::QueryFilter filter;
    ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    bool meshesApart = false;  // static meshes are tested after Bullet's walk, from their caches

    ClosestRay(const PhysicsWorld& w, const PhysicsWorld::QueryFilter& f) : world(w), filter(f) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = f.layerMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyPasses(proxy, filter)) return false;
        return !(meshesApart &&
                 PhysicsWorld::IsStaticMesh(*static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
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
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !StartsInside(cast, castFrom, object);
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

namespace {

// ---- rays through a mesh's neighbourhood ----------------------------------------------------
//
// A ray against the road walks the road's whole tree of triangles, and the cars cast a score of
// short rays a frame, four of them within a car's length. The first ray near a place collects
// the triangles around it (an AABB walk of the same tree, which meets the leaves in the same
// order as a ray walk); the rays after it that stay inside that box test those triangles
// directly. A triangle outside a ray's own bounds cannot be hit by it, so testing a few more
// than the ray walk would changes nothing: each ray meets its triangles in the same order and
// through the same test, Bullet's btTriangleRaycastCallback, and finds the same hit.

// Around the ray that makes a box: room for a car's four wheels and a few frames of driving.
constexpr btScalar kNeighbourhoodMargin = 5.0f;
constexpr size_t kNeighbourhoods = 12;
// A ray is tested against a triangle unless their bounds are apart by more than this, well over
// the tolerance Bullet's triangle test allows at the edges.
constexpr btScalar kTriangleBoundsSlack = 0.01f;

struct CollectTriangles final : btTriangleCallback {
    std::vector<ColliderEntry::RayNeighbourhood::Triangle>& out;
    explicit CollectTriangles(std::vector<ColliderEntry::RayNeighbourhood::Triangle>& o) : out(o) {}
    void processTriangle(btVector3* t, int part, int index) override {
        ColliderEntry::RayNeighbourhood::Triangle tri{{t[0], t[1], t[2]}, t[0], t[0], part, index};
        for (int k = 1; k < 3; ++k) {
            tri.min.setMin(t[k]);
            tri.max.setMax(t[k]);
        }
        const btVector3 slack(kTriangleBoundsSlack, kTriangleBoundsSlack, kTriangleBoundsSlack);
        tri.min -= slack;
        tri.max += slack;
        out.push_back(tri);
    }
};

// What Bullet's ray test hands a mesh's hits to: the hit in world space, to the ray's callback.
struct MeshRayHits final : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject* object;
    btMatrix3x3 basis;

    MeshRayHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                const btCollisionObject* o)
        : btTriangleRaycastCallback(from, to, r.m_flags),
          result(r),
          object(o),
          basis(o->getWorldTransform().getBasis()) {}
    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int index) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = index;
        btCollisionWorld::LocalRayResult hit(object, &info, basis * normalLocal, fraction);
        return result.addSingleResult(hit, true);
    }
};

bool Contains(const ColliderEntry::RayNeighbourhood& n, const btVector3& lo, const btVector3& hi) {
    for (int i = 0; i < 3; ++i)
        if (lo[i] < n.min[i] || hi[i] > n.max[i]) return false;
    return true;
}

bool Apart(const btVector3& loA, const btVector3& hiA, const btVector3& loB, const btVector3& hiB) {
    return loA.x() > hiB.x() || loB.x() > hiA.x() || loA.y() > hiB.y() || loB.y() > hiA.y() ||
           loA.z() > hiB.z() || loB.z() > hiA.z();
}

}  // namespace

bool PhysicsWorld::IsStaticMesh(const btCollisionObject& object) {
    if (ObjectKind(object.getUserIndex()) != ObjectKind::Collider) return false;
    const auto* e = static_cast<const ColliderEntry*>(object.getUserPointer());
    return !e->body && e->shape && e->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

void PhysicsWorld::RaycastMesh(ColliderEntry& e, const btVector3& from, const btVector3& to,
                               btCollisionWorld::RayResultCallback& cb) {
    const btCollisionObject& object = *e.object;
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy || !cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return;
    const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(*e.shape);
    const btTransform& pose = object.getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 fromLocal = toLocal * from, endLocal = toLocal * to;
    btVector3 lo = fromLocal, hi = fromLocal;
    lo.setMin(endLocal);
    hi.setMax(endLocal);
    if (e.rayNeighbourhoods.empty()) e.rayNeighbourhoods.resize(kNeighbourhoods);
    ColliderEntry::RayNeighbourhood* found = nullptr;
    for (auto& candidate : e.rayNeighbourhoods)
        if (candidate.shape == &mesh && Contains(candidate, lo, hi)) {
            found = &candidate;
            break;
        }
    if (!found) {
        found = &e.rayNeighbourhoods[e.nextNeighbourhood];
        e.nextNeighbourhood = (e.nextNeighbourhood + 1) % e.rayNeighbourhoods.size();
        ColliderEntry::RayNeighbourhood& n = *found;
        n.shape = &mesh;
        const btVector3 margin(kNeighbourhoodMargin, kNeighbourhoodMargin, kNeighbourhoodMargin);
        n.min = lo - margin;
        n.max = hi + margin;
        n.triangles.clear();
        CollectTriangles collect(n.triangles);
        mesh.processAllTriangles(&collect, n.min, n.max);
    }
    MeshRayHits hits(fromLocal, endLocal, cb, &object);
    hits.m_hitFraction = cb.m_closestHitFraction;
    for (auto& t : found->triangles)
        if (!Apart(lo, hi, t.min, t.max)) hits.processTriangle(t.v, t.part, t.index);
}

namespace {

// ---- rays past Bullet's tree of objects -----------------------------------------------------
//
// Bullet finds the objects a ray may hit by walking its tree of every object's bounds, then asks
// the ray's callback about each one whose bounds the ray crosses. A ground ray can only hit the
// road (tested from its own cache) and the ground slab under the track, yet that walk meets
// every car, trigger and obstacle whose bounds it crosses: most of what a wheel ray cost. With
// at most one other object that passes the ray's filter, that object is tested directly, by the
// very test the walk applies to its leaf and then the same ray test, so it is tested exactly
// when the walk would have tested it and gives the same hit.

constexpr size_t kFewRayCandidates = 1;
// How near a convex shape's surface Bullet's ray test stops (btSubsimplexConvexCast: a squared
// distance of 1e-4), doubled.
constexpr btScalar kConvexRayTolerance = 0.02f;

// Counts the objects that enter or leave the world (a changed filter leaves and comes back).
class TrackedWorld final : public btDiscreteDynamicsWorld {
public:
    TrackedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                 btCollisionConfiguration* c, uint64_t& version)
        : btDiscreteDynamicsWorld(d, b, s, c), version_(version) {}
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        ++version_;
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    }
    void addRigidBody(btRigidBody* body) override {
        ++version_;
        btDiscreteDynamicsWorld::addRigidBody(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        ++version_;
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override {
        ++version_;
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        ++version_;
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }

private:
    uint64_t& version_;
};

// The test Bullet's tree walk applies to each node it meets on a ray's way (btDbvt's
// rayTestInternal, set up as btCollisionWorld::rayTest does), and the ray's two ends as its ray
// tests take them.
struct RayWalk {
    btVector3 from, inverse;
    unsigned int signs[3];
    btScalar length;
    btTransform fromPose = btTransform::getIdentity(), toPose = btTransform::getIdentity();

    RayWalk(const btVector3& f, const btVector3& to) : from(f) {
        btVector3 direction = to - f;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        length = direction.dot(to - f);
        fromPose.setOrigin(f);
        toPose.setOrigin(to);
    }
    // Whether the ray enters `bounds` within `within` metres of its start.
    bool Crosses(const btVector3 bounds[2], btScalar within) const {
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, within);
    }
};

// What btCollisionWorld::rayTest does for each object its tree walk reaches, for a list of them.
void RaycastObjects(const std::vector<btCollisionObject*>& objects, const btVector3& from,
                    const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    const RayWalk walk(from, to);
    for (btCollisionObject* o : objects) {
        if (cb.m_closestHitFraction == btScalar(0)) return;
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) continue;
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        if (!walk.Crosses(bounds, walk.length)) continue;
        if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(walk.fromPose, walk.toPose, o, o->getCollisionShape(),
                                        o->getWorldTransform(), cb);
    }
}

}  // namespace

std::unique_ptr<btDiscreteDynamicsWorld> PhysicsWorld::NewBulletWorld() {
    return std::make_unique<TrackedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(),
                                          objectsVersion_);
}

const PhysicsWorld::RayCandidates* PhysicsWorld::FewRayCandidates(const QueryFilter& filter) {
    RayCandidates* c = nullptr;
    for (auto& candidate : rayCandidates_)
        if (candidate.layerMask == filter.layerMask && candidate.hitTriggers == filter.hitTriggers)
            c = &candidate;
    if (!c) {
        c = &rayCandidates_.emplace_back();
        c->layerMask = filter.layerMask;
        c->hitTriggers = filter.hitTriggers;
        c->objectsVersion = 0;
    }
    if (c->objectsVersion != objectsVersion_) {
        c->objectsVersion = objectsVersion_;
        c->objects.clear();
        c->few = true;
        const btCollisionObjectArray& all = world_->getCollisionObjectArray();
        for (int i = 0; i < all.size() && c->few; ++i) {
            btCollisionObject* o = all[i];
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (!proxy || IsStaticMesh(*o) || !ProxyPasses(proxy, filter)) continue;
            c->objects.push_back(o);
            c->few = c->objects.size() <= kFewRayCandidates;
        }
    }
    return c->few ? c : nullptr;
}

bool PhysicsWorld::Raycast(const btVector3& from, const btVector3& to, float length,
                           const QueryFilter& filter, RaycastHit& hit) {
    Refresh();
    ClosestRay cb(*this, filter);
    const RayCandidates* few = FewRayCandidates(filter);
    if (few && (few->objects.empty() || few->objects.front()->getCollisionShape()->isConvex())) {
        RaycastStaticMeshes(from, to, cb);
        if (!few->objects.empty()) RaycastBehindMeshes(*few->objects.front(), from, to, cb);
    } else {
        cb.meshesApart = true;
        if (few)
            RaycastObjects(few->objects, from, to, cb);
        else
            world_->rayTest(from, to, cb);
        cb.meshesApart = false;
        // After the rest, as Bullet meets them: static meshes sit in its tree of objects that do
        // not move, which it walks last.
        RaycastStaticMeshes(from, to, cb);
    }
    if (!cb.entry) return false;
    btVector3 point = from.lerp(to, cb.m_closestHitFraction);
    FillHit(*cb.entry, point, cb.normal, float(cb.m_closestHitFraction) * length, cb.triangle, hit);
    return true;
}

void PhysicsWorld::RaycastStaticMeshes(const btVector3& from, const btVector3& to,
                                       btCollisionWorld::RayResultCallback& cb) {
    if (staticMeshesVersion_ != objectsVersion_) {
        staticMeshesVersion_ = objectsVersion_;
        staticMeshes_.clear();
        for (auto& up : colliders_)
            if (up->object && IsStaticMesh(*up->object)) staticMeshes_.push_back(up.get());
    }
    for (ColliderEntry* e : staticMeshes_) RaycastMesh(*e, from, to, cb);
}

// The one convex object a ray may hit besides the static meshes, tested after them instead of
// before: the ground slab lies under the road, and once the road's hit is known the slab need
// not be tested unless it could be as near. The outcome is the one of the order Bullet uses
// (the slab first, the road after it, the road's hit kept only when strictly nearer): the slab
// wins a tie here too.
void PhysicsWorld::RaycastBehindMeshes(btCollisionObject& object, const btVector3& from, const btVector3& to,
                                       ClosestRayCallback& cb) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    if (!proxy || !proxy->leaf || !cb.needsCollision(object.getBroadphaseHandle())) return;
    const RayWalk walk(from, to);
    btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    if (!walk.Crosses(bounds, walk.length)) return;  // Bullet's walk would not reach it
    const ColliderEntry* meshHit = static_cast<ClosestRay&>(cb).entry;
    const btScalar meshFraction = cb.m_closestHitFraction;
    if (meshHit) {
        // A ray test of a convex shape stops within a centimetre of its surface, inside its
        // bounds grown by that much; bounds grown by twice that, entered only past the road's
        // hit, mean the slab's hit would be farther.
        const btVector3 grow(kConvexRayTolerance, kConvexRayTolerance, kConvexRayTolerance);
        bounds[0] -= grow;
        bounds[1] += grow;
        if (!walk.Crosses(bounds, meshFraction * walk.length)) return;
        cb.m_closestHitFraction = std::nextafter(meshFraction, btScalar(2));  // a tie goes to the slab
    }
    btCollisionWorld::rayTestSingle(walk.fromPose, walk.toPose, &object, object.getCollisionShape(),
                                    object.getWorldTransform(), cb);
    if (static_cast<ClosestRay&>(cb).entry == meshHit) cb.m_closestHitFraction = meshFraction;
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
    ClosestSweep cb(*this, filter, shape, from);
    world_->convexSweepTest(&shape, from, to, cb);
    if (!cb.entry) return false;
    FillHit(*cb.entry, cb.point, cb.normal, float(cb.m_closestHitFraction) * length, cb.triangle, hit);
    return true;
}

bool PhysicsWorld::ConvexCastMeetsAny(const btConvexShape& shape, const btTransform& from,
                                      const btTransform& to, const QueryFilter& filter) {
    Refresh();
    ClosestSweep cb(*this, filter, shape, from);
    cb.firstHitEnough = true;
    world_->convexSweepTest(&shape, from, to, cb);
    return cb.entry != nullptr;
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
