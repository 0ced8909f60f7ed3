/*
 * Mirrors one scene's collider and rigidbody components into a Bullet world, steps it and writes
 * the results back to the transforms. Adding a component only makes an entry and marks the
 * structure dirty; Refresh later builds shapes, attaches each to a body or gives it an object of
 * its own, and pushes moved transforms in. Flags on the entries hand work from one refresh pass to
 * the next, so the order of the passes matters. Step refreshes, feeds in pending moves and forces,
 * simulates, writes poses back and then gathers contacts. ApplyInterpolation blends the two poses
 * that WriteBack keeps per body.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxTriangleCulling.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/StaticMeshShape.h"
#include "platform/time/Time.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Floor for half extents and radii after scaling, so a zero size or a zero scale on one axis still
// gives Bullet a shape with some volume.
constexpr float kMinimumExtent = 1e-4f;
// A body has to stay below both this speed (m/s) and the angular one (rad/s) for a while before
// Bullet lets it fall asleep.
constexpr btScalar kLinearSleepThreshold = 0.05f;
constexpr btScalar kAngularSleepThreshold = 0.05f;

// A function-local static exists from its first use, whatever order other statics are set up in.
// The pointers are not owned: each world adds itself when built and takes itself out when
// destroyed.
std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

// Two surfaces use the average of their values, so a default surface on ice is half as grippy
// as the default on its own, not a product of the two.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
// The same average for bounce: 0 against 0.8 gives 0.4, where Bullet's default product would give
// 0.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// A sphere rolling fast over a triangle mesh meets the edges between triangles and, left alone,
// is kicked up off the road by them. Bullet corrects such contacts to the surface's own normal
// when the mesh carries its edge information (contacts with a triangle come here as object 1);
// for a sphere the contact point then moves to where that normal meets it, or the spin of a
// rolling ball would turn the stale, off-centre point into a vertical push.
bool SmoothMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                     const btCollisionObjectWrapper* triangle, int partId1, int index1) {
    // Bullet calls this for new contacts of objects with the custom material flag, which
    // AddOwnObject sets only on shapes that carry edge information. A contact whose second shape
    // is not a triangle has no edges to correct.
    if (triangle->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return false;
    btVector3 before = cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, triangle, other, partId1, index1);
    // An unchanged normal means the contact point still fits it. Only for a sphere does the right
    // point follow from the centre and the normal alone, so other shapes keep the point Bullet
    // found.
    if (cp.m_normalWorldOnB == before || other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        return false;
    const auto* sphere = static_cast<const btSphereShape*>(other->getCollisionShape());
    // With the centre at (0, 1, 0), radius 0.5 and normal (0, 1, 0), the point on the sphere is
    // (0, 0.5, 0). A distance of -0.01, which is a penetration, then puts the point on the
    // triangle at height 0.51.
    btVector3 onSphere = other->getWorldTransform().getOrigin() - cp.m_normalWorldOnB * sphere->getRadius();
    cp.m_positionWorldOnA = onSphere;
    cp.m_positionWorldOnB = onSphere - cp.m_normalWorldOnB * cp.m_distance1;
    // Bullet recomputes the world points from these local ones when it refreshes a cached contact,
    // so leaving them alone would bring the old point back.
    cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = triangle->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
    return false;
}

// These hooks are globals of Bullet, shared by every world in the process, so the first world sets
// them and later ones find them in place.
void InstallCallbacks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gContactAddedCallback = &SmoothMeshEdges;
}

float MaxAbs(const Vector3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

Vector3 AbsVector(const Vector3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Absolute values keep mirrored objects working, as a negative extent is no valid box. Size (2, 1,
// 4) under scale (1, -2, 0) gives (1, 1, 0), and the floor lifts the last axis to 0.0001.
Vector3 BoxHalfExtents(const BoxCollider& box, const Vector3& scale) {
    Vector3 h = Math::Scale(AbsVector(box.size()), AbsVector(scale)) * 0.5f;
    return glm::max(h, Vector3(kMinimumExtent));
}

float SphereRadius(const SphereCollider& sphere, const Vector3& scale) {
    return std::max(std::abs(sphere.radius()) * MaxAbs(scale), kMinimumExtent);
}

// The centre is in the collider's own unscaled space; the pose functions take it through
// TransformPoint. A mesh has none, since its vertices are already relative to the transform.
Vector3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case Collider::Kind::Sphere:
            return static_cast<const SphereCollider&>(c).center();
        case Collider::Kind::Box:
            return static_cast<const BoxCollider&>(c).center();
        case Collider::Kind::Mesh:
            return Vector3(0.0f);
    }
    return Vector3(0.0f);
}

// Equal up to the rounding of composing transforms in floats (0.01 mm, about 0.1 degree), so
// writing a body's transform back never looks like game code moving its parts.
bool SamePose(const btTransform& a, const btTransform& b) {
    // The rotation test takes the absolute dot product because q and -q are the same rotation.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1 - 1e-6f;
}

// Keeps the list in order of registration, as serials only grow. The order of a body's compound
// children, and which part lends the body its material, then do not depend on when each part was
// attached.
template <class T>
void InsertBySerial(std::vector<T*>& list, T* item) {
    auto at = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* x, const T* y) { return x->serial < y->serial; });
    list.insert(at, item);
}

}  // namespace

// ---- broadphase filter ----------------------------------------------------------------------

// Decides which overlapping proxies become pairs: the layer bits first, then the rule that
// something must be simulated for a pair to matter (static and kinematic solids never touch each
// other; a trigger needs a body on one side), and never two parts of the same body.
class PhysicsWorld::Filter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must agree: each one's group has to share a bit with the other's mask, so one
        // refusal is enough to drop the pair.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Side s0 = SideOf(o0), s1 = SideOf(o1);
        if (s0.body && s0.body == s1.body) return false;
        // For a trigger a kinematic body is enough, while two solids need at least one body that
        // is really simulated. A moving platform thus sets off a static trigger but makes no pair
        // with the ground.
        if (s0.trigger || s1.trigger) return s0.body || s1.body;
        return (s0.body && !s0.body->kinematic) || (s1.body && !s1.body->kinematic);
    }

private:
    struct Side {
        const BodyEntry* body = nullptr;
        bool trigger = false;
    };
    // The user index tells which entry type the user pointer holds, so it must be read before the
    // cast. AddBody and AddOwnObject set the two together. A side with a null body is static, or a
    // trigger that follows no body.
    static Side SideOf(const btCollisionObject* o) {
        switch (ObjectKind(o->getUserIndex())) {
            case ObjectKind::Body:
                return {static_cast<const BodyEntry*>(o->getUserPointer()), false};
            case ObjectKind::Collider: {
                auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
                return {e->body, e->trigger};
            }
            case ObjectKind::None:
                break;
        }
        return {};
    }
};

// ---- lifetime -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
    InstallCallbacks();
    // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms, 3.6 MB a world, for
    // a race that touches a few dozen pairs at once; past the pool Bullet takes memory as needed.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // The wrapper receives Bullet's stock creator for box against triangle and is then registered
    // in its place. The dispatcher keeps only a raw pointer to it, so it must live at least as
    // long as the dispatcher.
    boxTriangle_ = std::make_unique<BoxTriangleCulling>(
        config_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, boxTriangle_.get());
    dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = NewBulletWorld();
    filter_ = std::make_unique<Filter>();
    // The filter has to be in place before the first object is added, because a pair stays in
    // Bullet's cache once it has been made. The cache does not own it; filter_ does.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(Physics::gravity()));
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Off the list first, so nothing that walks All() during the teardown meets a half-destroyed
    // world.
    std::erase(Worlds(), this);
    // Parts whose objects moved to another scene since the last step (kept across a load) carry
    // on in that scene's world; everything else here is going away with the scene.
    std::vector<Collider*> strayColliders;
    std::vector<Rigidbody*> strayBodies;
    for (auto& e : colliders_)
        if (e->collider->gameObject().scene() != &scene_) strayColliders.push_back(e->collider);
    for (auto& b : bodies_)
        if (b->rigidbody->gameObject().scene() != &scene_) strayBodies.push_back(b->rigidbody);
    for (auto& e : colliders_) {
        // Bullet holds raw pointers to the objects, so they leave its world before the entries
        // that own them are cleared.
        if (e->object) world_->removeCollisionObject(e->object.get());
        e->collider->transform().RemoveWatcher(&moved_);
        e->collider->world_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        // The component keeps the velocities while it has no world. A stray body gets them back
        // from AddBody below and carries on at the same speed.
        b->rigidbody->velocity_ = ToVector(b->body->getLinearVelocity());
        b->rigidbody->angularVelocity_ = ToVector(b->body->getAngularVelocity());
        b->rigidbody->transform().RemoveWatcher();
        b->rigidbody->world_ = nullptr;
        b->rigidbody->entry_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
    // The world works through raw pointers to the solver, the broadphase and the dispatcher, so it
    // goes first and they follow in reverse order of creation.
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    // Only now are the strays' world_ and entry_ cleared, so they can register afresh. They get
    // new entries and serials, and their new world builds their shapes at its next refresh.
    for (Rigidbody* rb : strayBodies) Of(rb->gameObject()).AddBody(*rb);
    for (Collider* c : strayColliders) Of(c->gameObject()).AddCollider(*c);
}

// This is the live list, not a copy: building or destroying a world while walking it invalidates
// the iterators.
const std::vector<PhysicsWorld*>& PhysicsWorld::All() {
    return Worlds();
}

// The object must be in a scene, as the scene pointer is used without a check.
PhysicsWorld& PhysicsWorld::Of(GameObject& object) {
    return object.scene()->Extension<PhysicsWorld>();
}

// One counter serves colliders and bodies of all worlds, so a pair key made of serials cannot mix
// up two parts. It starts at 1, and a part that changes worlds gets a new number.
uint32_t PhysicsWorld::NextSerial() {
    static uint32_t next = 0;
    return ++next;
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    // Only registers the collider. Its shape and its place in Bullet are decided in
    // RefreshStructure, so a collider and the Rigidbody above it can be added in either order
    // before the next refresh. The collider must not be registered already.
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->serial = NextSerial();
    collider.world_ = this;
    collider.entry_ = entry.get();
    collider.transform().AddWatcher(&moved_);
    // Several colliders can sit on one transform, so each transform maps to a list of entries;
    // StopWatching takes this one out again.
    watchedBy_[&collider.transform()].push_back(entry.get());
    colliders_.push_back(std::move(entry));
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    ColliderEntry* entry = collider.entry_;
    // A null entry means it is not registered. The flag stops a second call for the same collider
    // while the first is still at work, for instance when an exit message leads back here.
    if (!entry || entry->removing) return;
    entry->removing = true;
    // Has to come before the contacts go, since they tell which sleeping bodies rest on this
    // collider. Otherwise a box asleep on a removed floor could stay hanging in the air.
    WakeTouching(entry->serial);
    // Those touching it hear that it left while both objects still exist.
    if (notify) {
        DeliverExitsFor(entry->serial);
    } else {
        // The pairs are dropped without a message, so none outlives the entry its serial stands
        // for.
        std::erase_if(pairs_,
                      [&](const Pair& p) { return p.key.a == entry->serial || p.key.b == entry->serial; });
    }
    // The Bullet object points to the entry and to the shape the entry owns, so it must be gone
    // before the entry is freed at the end.
    Detach(*entry);
    collider.transform().RemoveWatcher(&moved_);
    StopWatching(collider.transform(), *entry);
    collider.world_ = nullptr;
    collider.entry_ = nullptr;
    std::erase_if(colliders_, [&](const std::unique_ptr<ColliderEntry>& e) { return e.get() == entry; });
}

// Makes the Bullet body but does not put it in the world yet. That is RebuildBody's work, once the
// refresh has attached the parts and the mass, the filters and the shape can be worked out.
void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto entry = std::make_unique<BodyEntry>();
    entry->rigidbody = &rb;
    entry->serial = NextSerial();
    entry->compound = std::make_unique<btCompoundShape>(true, 0);
    // No motion state is given: poses are copied by hand, in by PushBodies and out by WriteBack,
    // so the starting pose is set directly below.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, entry->compound.get());
    entry->body = std::make_unique<btRigidBody>(info);
    btTransform pose(ToBt(rb.transform().rotation()), ToBt(rb.transform().position()));
    entry->body->setWorldTransform(pose);
    entry->body->setInterpolationWorldTransform(pose);
    entry->body->setUserPointer(entry.get());
    entry->body->setUserIndex(int(ObjectKind::Body));
    entry->body->setLinearVelocity(ToBt(rb.velocity_));
    entry->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    // Equal poses make a blend before the first step stand still, and the stored version keeps
    // PushBodies from taking the starting placement for a move by game code.
    entry->previous = entry->current = pose;
    entry->transformVersion = rb.transform().version();
    rb.world_ = this;
    rb.entry_ = entry.get();
    rb.transform().AddWatcher();
    bodies_.push_back(std::move(entry));
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* entry = rb.entry_;
    if (!entry) return;
    rb.velocity_ = ToVector(entry->body->getLinearVelocity());
    rb.angularVelocity_ = ToVector(entry->body->getAngularVelocity());
    // Its colliders stay and become static at the next refresh.
    std::vector<ColliderEntry*> parts = entry->solids;
    // A copy of both lists is walked because Detach erases from the body's own lists as it goes.
    parts.insert(parts.end(), entry->triggers.begin(), entry->triggers.end());
    for (ColliderEntry* e : parts) Detach(*e);
    if (entry->inWorld) world_->removeRigidBody(entry->body.get());
    rb.transform().RemoveWatcher();
    rb.world_ = nullptr;
    rb.entry_ = nullptr;
    std::erase_if(bodies_, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == entry; });
    structureDirty_ = true;
}

// ---- refresh --------------------------------------------------------------------------------

void PhysicsWorld::Refresh() {
    // Queries come many times a frame (four wheel rays a car) and mostly nothing moved in between;
    // a full pass over every part and body for each of them was a tenth of a race frame.
    if (!changed_ && !structureDirty_ && !filtersDirty_ && seenWatchedChanges_ == Transform::watchedChanges())
        return;
    // The cheap way through: when nothing but recorded moves has happened, RefreshMoved deals with
    // those alone. It stands last in the condition because it does work, and if it returns false
    // the full pass below takes over.
    if (!changed_ && !structureDirty_ && !filtersDirty_ && seenUnsinked_ == Transform::unsinkedChanges() &&
        RefreshMoved())
        return;
    seenUnsinked_ = Transform::unsinkedChanges();
    seenScaleChanges_ = Transform::scaleChanges();
    moved_.Clear();  // the full pass below sees them all
    changed_ = false;
    // Each pass leaves work for a later one. Strays go first so the others see only this scene's
    // parts; the shape pass may set structureDirty_; the structure pass marks bodies for rebuild;
    // transforms and filters come last, once every rebuilt body is back in the world with its
    // parts.
    MigrateStrays();
    RefreshColliderShapes();
    if (structureDirty_) RefreshStructure();
    for (auto& b : bodies_)
        if (b->rebuild) RebuildBody(*b);
    PushTransforms();
    RefreshFilters();
    seenWatchedChanges_ = Transform::watchedChanges();
}

void PhysicsWorld::MigrateStrays() {
    // An object kept across loads moves to the persistent scene; its parts follow it there.
    std::vector<Collider*> strayColliders;
    // Collected first and moved afterwards, because removing a part erases it from the very list
    // being walked.
    std::vector<Rigidbody*> strayBodies;
    for (auto& e : colliders_)
        if (e->collider->gameObject().scene() != &scene_) strayColliders.push_back(e->collider);
    for (auto& b : bodies_)
        if (b->rigidbody->gameObject().scene() != &scene_) strayBodies.push_back(b->rigidbody);
    if (strayColliders.empty() && strayBodies.empty()) return;
    for (Rigidbody* rb : strayBodies) {
        // RemoveBody stores the velocities in the component and AddBody reads them back, so a body
        // changes worlds without losing its speed.
        RemoveBody(*rb);
        Of(rb->gameObject()).AddBody(*rb);
    }
    for (Collider* c : strayColliders) {
        RemoveCollider(*c);
        Of(c->gameObject()).AddCollider(*c);
    }
}

void PhysicsWorld::RefreshColliderShapes() {
    for (auto& up : colliders_) {
        ColliderEntry& e = *up;
        Transform& t = e.collider->transform();
        // The version is a cheap test that spares working out the lossy scale for parts that have
        // not moved.
        if (e.attached && t.version() != e.transformVersion) {
            Vector3 scale = t.lossyScale();
            if (scale != e.builtScale) e.shapeDirty = true;
        }
        int layer = e.collider->gameObject().layer();
        if (layer != e.layer) {
            e.layer = layer;
            // A solid part has no proxy of its own: its layer goes into the group and mask of its
            // body, so the body has to be filtered anew.
            if (e.body && !e.trigger) e.body->refilter = true;
            filtersDirty_ = true;
        }
        if (!e.shapeDirty) continue;
        // shapeDirty stays set on this path, because RefreshStructure reads it to tell that an
        // existing mesh shape is out of date.
        if (!e.shape || e.collider->kind() == Collider::Kind::Mesh) {
            structureDirty_ = true;  // a new mesh needs a new shape and a new object
            continue;
        }
        ResizeShape(e);
    }
}

void PhysicsWorld::RefreshStructure() {
    structureDirty_ = false;
    for (auto& up : colliders_) {
        ColliderEntry& e = *up;
        if (!e.shape || (e.shapeDirty && e.collider->kind() == Collider::Kind::Mesh)) {
            // The object goes before the shape it points to, and the shape before the triangles
            // and edge data it was built over.
            Detach(e);
            e.shape.reset();
            e.triangles.reset();
            e.edges.reset();
            e.rayNeighbourhoods.clear();  // a new shape may come at the old one's address
            // A mesh without a usable triangle stays registered but unattached, so it touches
            // nothing. It is tried again whenever the structure pass runs.
            if (!BuildShape(e)) continue;
        }
        BodyEntry* want = FindBodyFor(*e.collider);
        bool trigger = e.collider->isTrigger();
        // A collider with the same owner and the same trigger role keeps its object, and with it
        // its contacts. Only a real change goes through Detach and Attach.
        if (e.attached && want == e.body && trigger == e.trigger) continue;
        Detach(e);
        Attach(e, want, trigger);
    }
}

// Walks from the collider's own object up to the root, and the nearest body registered in this
// world wins. A Rigidbody that is not registered here is passed over and the search goes on above
// it. Null means the collider stands on its own.
BodyEntry* PhysicsWorld::FindBodyFor(Collider& collider) const {
    for (Transform* t = &collider.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->world_ == this && rb->entry_) {
            if (collider.kind() == Collider::Kind::Mesh) {
                Log::Warning("MeshCollider on '" + collider.gameObject().name() +
                             "' is under a Rigidbody; a triangle mesh can only be static, so it stays "
                             "where it is. Use box or sphere colliders on moving bodies.");
                return nullptr;
            }
            return rb->entry_;
        }
    }
    return nullptr;
}

bool PhysicsWorld::BuildShape(ColliderEntry& e) {
    Collider& c = *e.collider;
    Vector3 scale = c.transform().lossyScale();
    // Recorded before the outcome is known, so a mesh that gives no shape is not marked dirty
    // again at every refresh.
    e.builtScale = scale;
    e.shapeDirty = false;
    switch (c.kind()) {
        case Collider::Kind::Sphere:
            e.shape = std::make_unique<btSphereShape>(SphereRadius(static_cast<SphereCollider&>(c), scale));
            return true;
        case Collider::Kind::Box:
            e.shape = std::make_unique<btBoxShape>(ToBt(BoxHalfExtents(static_cast<BoxCollider&>(c), scale)));
            return true;
        case Collider::Kind::Mesh: {
            const MeshData* mesh = static_cast<MeshCollider&>(c).sharedMesh();
            e.builtMesh = mesh;
            if (!mesh || mesh->triangleCount() == 0) return false;
            // The flags ask for 32-bit indices and three-component vertices.
            auto triangles = std::make_unique<btTriangleMesh>(true, false);
            const auto& p = mesh->positions;
            for (const auto& indices : mesh->submeshes) {
                // An incomplete triple at the end is left out: with 7 indices the loop runs for 0
                // and 3 and stops at 6.
                for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                    uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
                    if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size()) {
                        Log::Error("MeshCollider on '" + c.gameObject().name() +
                                   "': triangle index out of range; the triangle is left out");
                        continue;
                    }
                    // The scale goes into the vertices, as a Bullet pose has only rotation and
                    // position; this is why a new scale needs a new mesh shape. The last argument
                    // skips the search for duplicate vertices.
                    triangles->addTriangle(ToBt(Math::Scale(p[i0], scale)), ToBt(Math::Scale(p[i1], scale)),
                                           ToBt(Math::Scale(p[i2], scale)), false);
                }
            }
            if (triangles->getNumTriangles() == 0) return false;
            auto shape = std::make_unique<StaticMeshShape>(triangles.get());
            e.edges = std::make_unique<btTriangleInfoMap>();
            shape->GenerateEdgeInfo(*e.edges);
            // The shape was built over the raw triangle pointer, so the entry takes both, together
            // with the edge map. Moving the owning pointers leaves the addresses as they are.
            e.shape = std::move(shape);
            e.triangles = std::move(triangles);
            return true;
        }
    }
    return false;
}

// Changes the shape in place, so the objects and compounds that point to it stay valid. It handles
// spheres and boxes; a mesh returns false and goes through BuildShape instead.
bool PhysicsWorld::ResizeShape(ColliderEntry& e) {
    Collider& c = *e.collider;
    Vector3 scale = c.transform().lossyScale();
    e.builtScale = scale;
    e.shapeDirty = false;
    if (c.kind() == Collider::Kind::Sphere) {
        static_cast<btSphereShape&>(*e.shape).setUnscaledRadius(
            SphereRadius(static_cast<SphereCollider&>(c), scale));
    } else if (c.kind() == Collider::Kind::Box) {
        auto& box = static_cast<btBoxShape&>(*e.shape);
        btVector3 half = ToBt(BoxHalfExtents(static_cast<BoxCollider&>(c), scale));
        // Bullet stores a box as its half extents less the margin, so the margin is settled first.
        // It is cut to a tenth of the smallest half extent if it was larger: a half extent of 0.2
        // brings a margin of 0.04 down to 0.02 and leaves 0.18 to store.
        box.setSafeMargin(half);
        btScalar m = box.getMargin();
        box.setImplicitShapeDimensions(half - btVector3(m, m, m));
    } else {
        return false;
    }
    if (e.body && !e.trigger) {
        e.body->rebuild = true;  // the compound's bounds and the inertia follow the new size
    } else if (e.object) {
        e.object->setFriction(c.material().friction);
        e.object->setRestitution(c.material().bounciness);
        // A new scale also moves a static shape that is off centre: a centre at (1, 0, 0) under
        // scale 2 lies 2 units from the transform, not 1.
        e.object->setWorldTransform(e.body ? e.body->body->getWorldTransform() * e.local
                                           : ColliderWorldPose(e));
        world_->updateSingleAabb(e.object.get());
        // Cached contact points remember the old surface; without this a shrunk trigger would
        // keep touching what it no longer reaches.
        if (btBroadphaseProxy* proxy = e.object->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    }
    return true;
}

// The origin is the collider's centre, not the transform's position, because Bullet's spheres and
// boxes are centred on their own origin. The scale is left out here, as the shapes already contain
// it.
btTransform PhysicsWorld::ColliderWorldPose(const ColliderEntry& e) const {
    const Transform& t = e.collider->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(CenterOf(*e.collider))));
}

// The offset is measured in the body's rotated but unscaled space. With the body at (10, 0, 0)
// turned 90 degrees about y, a centre at (10, 0, -1) becomes (1, 0, 0). Both poses come from the
// transforms, not from Bullet, so an interpolated body and its parts are read at the same moment.
btTransform PhysicsWorld::ColliderLocalPose(const ColliderEntry& e, const BodyEntry& body) const {
    const Transform& bt = body.rigidbody->transform();
    Quaternion inv = glm::inverse(bt.rotation());
    const Transform& t = e.collider->transform();
    Vector3 origin = inv * (t.TransformPoint(CenterOf(*e.collider)) - bt.position());
    return btTransform(ToBt(glm::normalize(inv * t.rotation())), ToBt(origin));
}

// Expects a detached entry with a shape. A solid part of a body gets no object and becomes a child
// of the body's compound at the next RebuildBody. Everything else gets its own object; a trigger
// on a body also joins the list that MoveFollowers keeps in place.
void PhysicsWorld::Attach(ColliderEntry& e, BodyEntry* body, bool trigger) {
    e.trigger = trigger;
    e.body = body;
    e.layer = e.collider->gameObject().layer();
    e.transformVersion = e.collider->transform().version();
    if (body && !trigger) {
        InsertBySerial(body->solids, &e);
        body->rebuild = true;
    } else {
        if (body) {
            InsertBySerial(body->triggers, &e);
            // Has to come before AddOwnObject, which places the object by this offset.
            e.local = ColliderLocalPose(e, *body);
        }
        AddOwnObject(e);
    }
    e.attached = true;
}

// Undoes Attach and does nothing if the entry is not attached. It goes by the role stored at
// attach time, not the component's present setting, so it undoes what was really done.
void PhysicsWorld::Detach(ColliderEntry& e) {
    if (!e.attached) return;
    WakeTouching(e.serial);
    if (e.body && !e.trigger) {
        std::erase(e.body->solids, &e);
        e.body->rebuild = true;
        e.childIndex = -1;
    } else {
        RemoveOwnObject(e);
        if (e.body) std::erase(e.body->triggers, &e);
    }
    e.body = nullptr;
    e.attached = false;
    structureDirty_ = true;
}

void PhysicsWorld::AddOwnObject(ColliderEntry& e) {
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    // Only a trigger comes here with a body. It is marked kinematic because code moves it along
    // with that body, while the rest stand still.
    int flags = e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Without this flag Bullet would not call SmoothMeshEdges for the contacts of this mesh.
    if (e.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (e.trigger) {
        // Overlaps are still found, but nothing is pushed apart. Bullet skips a pair when both
        // sides are inactive, so the trigger is kept awake to go on seeing a body that has fallen
        // asleep inside it.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setActivationState(DISABLE_DEACTIVATION);
    }
    o.setCollisionFlags(flags);
    o.setWorldTransform(e.body ? e.body->body->getWorldTransform() * e.local : ColliderWorldPose(e));
    o.setUserPointer(&e);
    o.setUserIndex(int(ObjectKind::Collider));
    o.setFriction(e.collider->material().friction);
    o.setRestitution(e.collider->material().bounciness);
    int group = 0, mask = 0;
    FilterOf(e, group, mask);
    world_->addCollisionObject(&o, group, mask);
}

void PhysicsWorld::RemoveOwnObject(ColliderEntry& e) {
    if (!e.object) return;
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
}

// ---- bodies ---------------------------------------------------------------------------------

void PhysicsWorld::RebuildBody(BodyEntry& b) {
    // The body leaves the world while its shape, mass and role change, because Bullet sorts bodies
    // and sets up the proxy's group and mask when they are added.
    if (b.inWorld) {
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    btCompoundShape& compound = *b.compound;
    // Taken from the back, as Bullet fills a gap by swapping in the last child.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderEntry& e = *b.solids[i];
        // The compound is empty at this point, so a part's place in solids is also its child
        // index; PushCollider relies on that to move a single part.
        e.local = ColliderLocalPose(e, b);
        e.childIndex = int(i);
        compound.addChildShape(e.local, e.shape.get());
    }
    // A single part that sits right on the body's origin is used without the compound. Bullet's
    // own clamp for fast convex bodies then applies, and ClampFastMotion leaves the body alone.
    b.direct = b.solids.size() == 1 && SamePose(b.solids.front()->local, btTransform::getIdentity());
    b.body->setCollisionShape(b.direct ? b.solids.front()->shape.get() : &compound);
    ApplyBodySettings(b);
    int group = 0, mask = 0;
    FilterOf(b, group, mask);
    world_->addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
    b.rebuild = false;
    b.refilter = false;
    MoveFollowers(b);
}

void PhysicsWorld::ApplyBodySettings(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // The floor keeps the division in the damping formula below finite.
    const float dt = std::max(Time::fixedDeltaTime(), 1e-4f);

    // Both role bits are cleared first, so that nothing of the old role stays when a body switches
    // between kinematic and dynamic.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic_) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass means zero inverse mass to Bullet, so no contact or force can move the body;
        // only the poses set by code do.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        // Inertia from the parts: each part's own inertia plus its offset from the origin, with the
        // mass shared by volume.
        btVector3 inertia(0, 0, 0);
        btScalar totalVolume = 0;
        std::vector<btScalar> volumes;
        volumes.reserve(b.solids.size());
        for (ColliderEntry* e : b.solids) {
            btScalar v = 0;
            if (e->collider->kind() == Collider::Kind::Sphere) {
                btScalar r = static_cast<btSphereShape&>(*e->shape).getRadius();
                v = btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
            } else if (e->collider->kind() == Collider::Kind::Box) {
                btVector3 h = static_cast<btBoxShape&>(*e->shape).getHalfExtentsWithMargin();
                v = 8 * h.x() * h.y() * h.z();
            }
            volumes.push_back(v);
            totalVolume += v;
        }
        // With no solid parts the volume is zero: the loop is skipped, the division never happens
        // and the inertia stays zero, which Bullet treats as a body that torque cannot turn.
        for (size_t i = 0; i < b.solids.size() && totalVolume > 0; ++i) {
            // A mass of 5 over volumes of 8 and 2 gives the parts 4 and 1.
            btScalar m = rb.mass_ * volumes[i] / totalVolume;
            btVector3 local(0, 0, 0);
            b.solids[i]->shape->calculateLocalInertia(m, local);
            btVector3 d = b.solids[i]->local.getOrigin();
            btScalar d2 = d.length2();
            // The parallel axis rule: a part of mass 2 at offset (3, 0, 0) adds nothing about x
            // and 2 × 9 = 18 about both y and z.
            inertia += local + m * btVector3(d2 - d.x() * d.x(), d2 - d.y() * d.y(), d2 - d.z() * d.z());
        }
        body.setMassProps(rb.mass_, inertia);
        // A plain setActivationState has no effect on a body in one of these two states, so a body
        // that was kinematic until now has to be forced out.
        if (body.getActivationState() == DISABLE_DEACTIVATION ||
            body.getActivationState() == DISABLE_SIMULATION)
            body.forceActivationState(ACTIVE_TAG);
        // A body that was asleep goes back to sleep, so a rebuild or a changed setting does not by
        // itself wake it.
        if (rb.sleeping_) {
            body.setActivationState(ISLAND_SLEEPING);
        } else {
            body.activate(true);
        }
    }
    // Step multiplies angular impulses by the world-space tensor before Bullet next refreshes it,
    // so it must match the new inertia now.
    body.updateInertiaTensor();
    // The broadphase filter reads this copy, so it has to be right before RebuildBody adds the
    // body back and new pairs are formed.
    b.kinematic = rb.isKinematic_;

    // Damping as "lose drag × step of the speed each step", expressed in Bullet's per-second form.
    auto damping = [&](float drag) {
        // Bullet multiplies speed by (1 - damping)^dt each step. Drag 2 at a step of 0.02 keeps
        // 0.96 of the speed; 0.96^50 is about 0.13, so the damping is 0.87. A drag of 50 or more
        // at that step would keep nothing, hence the full stop.
        float keep = 1.0f - drag * dt;
        if (keep <= 0.0f) return btScalar(1);
        return btScalar(1.0 - std::pow(double(keep), 1.0 / double(dt)));
    };
    body.setDamping(damping(rb.drag_), damping(rb.angularDrag_));

    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world_->getGravity());
    } else {
        // Setting gravity to zero would not be enough, as addRigidBody gives the world's gravity
        // to every dynamic body without this flag.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }

    // Bullet scales the velocity changes on each axis by these factors, so 0 locks an axis and 1
    // leaves it free.
    auto free = [&](RigidbodyConstraints flag) {
        return HasFlag(rb.constraints_, flag) ? btScalar(0) : btScalar(1);
    };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));

    // Looks for the thinnest side of any solid part, as a full width rather than a half. Zero
    // means none was found yet, and it also keeps continuous detection off for a body without
    // parts.
    float smallest = 0.0f;
    for (ColliderEntry* e : b.solids) {
        float extent = 0.0f;
        if (e->collider->kind() == Collider::Kind::Sphere) {
            extent = 2.0f * float(static_cast<btSphereShape&>(*e->shape).getRadius());
        } else if (e->collider->kind() == Collider::Kind::Box) {
            btVector3 h = static_cast<btBoxShape&>(*e->shape).getHalfExtentsWithMargin();
            extent = 2.0f * float(h.minAxis() == 0 ? h.x() : (h.minAxis() == 1 ? h.y() : h.z()));
        }
        if (extent > 0.0f && (smallest == 0.0f || extent < smallest)) smallest = extent;
    }
    // The sweep starts once a step moves the body by more than half its thinnest side, about where
    // it could pass through a thin wall. A box with half extents (1, 0.2, 2) has a thinnest side
    // of 0.4, so the threshold is 0.2 and the swept sphere's radius 0.16. A threshold of zero
    // turns the sweep off.
    if (rb.collisionMode_ != CollisionDetectionMode::Discrete && smallest > 0.0f) {
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }

    // A Bullet body has one friction and one bounce for all its parts, so the solid part with the
    // lowest serial decides for the whole body.
    const PhysicMaterial material =
        b.solids.empty() ? PhysicMaterial{} : b.solids.front()->collider->material();
    body.setFriction(material.friction);
    body.setRestitution(material.bounciness);
    body.setSleepingThresholds(kLinearSleepThreshold, kAngularSleepThreshold);
    b.settingsDirty = false;
}

// Bullet derives a kinematic body's velocity from the gap between its interpolation pose and its
// world pose, so both are set and the jump gives no speed. Previous and current are set together
// too, or an interpolated body would be drawn sliding across the gap. The velocity of a dynamic
// body stays as it was.
void PhysicsWorld::TeleportBody(BodyEntry& b, const btTransform& pose) {
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.previous = b.current = pose;
    if (!b.kinematic) b.body->activate(true);
    // Refreshing the bounds here lets queries find the body at its new place before the next step.
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
    MoveFollowers(b);
}

// A body's triggers are separate Bullet objects that do not move with it, so this must follow
// every change of the body's pose.
void PhysicsWorld::MoveFollowers(BodyEntry& b) {
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderEntry* e : b.triggers) {
        if (!e->object) continue;
        e->object->setWorldTransform(pose * e->local);
        world_->updateSingleAabb(e->object.get());
    }
}

void PhysicsWorld::PushTransforms() {
    // Parts whose placement moved: statics move in the world, parts of bodies get a new offset.
    for (auto& up : colliders_) PushCollider(*up);
    PushBodies();
}

void PhysicsWorld::PushCollider(ColliderEntry& e) {
    if (!e.attached) return;
    Transform& t = e.collider->transform();
    if (t.version() == e.transformVersion) return;
    // Stored even when the pose turns out the same, so an unchanged part is compared only once per
    // version.
    e.transformVersion = t.version();
    if (!e.body) {
        if (!e.object) return;
        btTransform pose = ColliderWorldPose(e);
        if (SamePose(pose, e.object->getWorldTransform())) return;
        e.object->setWorldTransform(pose);
        world_->updateSingleAabb(e.object.get());
        // A body asleep on this collider would not notice that its support has moved away.
        WakeTouching(e.serial);
        return;
    }
    if (&e.collider->gameObject() == &e.body->rigidbody->gameObject()) return;  // its offset is fixed
    btTransform local = ColliderLocalPose(e, *e.body);
    // When a body moves, the transforms of its parts move along and get new versions while the
    // offsets stay the same; the tolerance absorbs the rounding.
    if (SamePose(local, e.local)) return;
    e.local = local;
    if (e.trigger) {
        e.body->followersMoved = true;  // placed below
        return;
    }
    if (e.body->direct) {
        e.body->rebuild = true;  // no longer at the origin: it needs the compound
    } else if (e.childIndex >= 0 && e.childIndex < e.body->compound->getNumChildShapes()) {
        // Moves the one child and recomputes the compound's bounds without taking the body out of
        // the world. The index is -1 until RebuildBody has put the part into the compound.
        e.body->compound->updateChildTransform(e.childIndex, local, true);
        if (e.body->inWorld) world_->updateSingleAabb(e.body->body.get());
    }
}

void PhysicsWorld::PushBodies() {
    // Bodies whose transform game code moved are teleported, kinematic ones too: a car snapped to
    // a checkpoint 100 m away must not hit whatever waits there at 5000 m/s. Kinematic bodies
    // that should push what they meet move with MovePosition/MoveRotation.
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        Transform& t = b.rigidbody->transform();
        // WriteBack and ApplyInterpolation store the version their own writes produce, so a
        // different one here means something else moved the transform.
        if (t.version() != b.transformVersion) {
            b.transformVersion = t.version();
            btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
            if (!SamePose(pose, b.body->getWorldTransform())) {
                TeleportBody(b, pose);  // the followers go with it
                b.followersMoved = false;
            }
        }
        // Every other change of the body's pose (a step, a teleport, a rebuild) placed its
        // followers already; only those whose own offset changed above still need it.
        if (b.followersMoved) MoveFollowers(b);
        b.followersMoved = false;
    }
}

void PhysicsWorld::FilterOf(const ColliderEntry& e, int& group, int& mask) const {
    // The group is a single bit, so layer 3 gives group 8; the layer has to be from 0 to 31.
    group = int(1u << unsigned(e.layer));
    mask = Physics::GetLayerCollisionMask(e.layer);
    // A trigger keeps its pairs with what it excludes (see PhysicsWorldTriggers.cpp): dropping
    // them would reorder Bullet's other pairs and manifolds, and with them the solver's work.
    if (!e.trigger) mask &= ~e.collider->excludeLayers().value;
    if (e.body) mask &= ~e.body->rigidbody->excludeLayers().value;
}

void PhysicsWorld::FilterOf(const BodyEntry& b, int& group, int& mask) const {
    // A body has one proxy for all its solids, so the groups are joined and the masks intersected.
    // Parts on layers 3 and 5 give group 8 | 32 = 40, and the body meets only what every part may
    // meet. The mask starts with all bits set; without solids the layer of the body's own object
    // counts.
    group = 0;
    mask = -1;
    for (const ColliderEntry* e : b.solids) {
        group |= int(1u << unsigned(e->layer));
        mask &= Physics::GetLayerCollisionMask(e->layer) & ~e->collider->excludeLayers().value;
    }
    if (b.solids.empty()) {
        int layer = b.rigidbody->gameObject().layer();
        group = int(1u << unsigned(layer));
        mask = Physics::GetLayerCollisionMask(layer);
    }
    mask &= ~b.rigidbody->excludeLayers().value;
}

void PhysicsWorld::RefreshFilters() {
    // When the flag is set every proxy is checked; otherwise only bodies marked refilter are, and
    // the loop over single objects is skipped.
    bool all = filtersDirty_;
    filtersDirty_ = false;
    // Bullet keeps a pair once made even if the masks change, so a changed body leaves the world
    // and comes back: its old pairs and manifolds go, and new ones are made under the new masks.
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.inWorld || !(all || b.refilter)) continue;
        b.refilter = false;
        int group = 0, mask = 0;
        FilterOf(b, group, mask);
        btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
        // Leaving the world throws away a body's contacts and the solver's stored impulses, so it
        // is done only when the group or the mask really differs.
        if (proxy && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) continue;
        world_->removeRigidBody(b.body.get());
        world_->addRigidBody(b.body.get(), group, mask);
    }
    if (!all) return;
    for (auto& up : colliders_) {
        ColliderEntry& e = *up;
        if (!e.object) continue;
        int group = 0, mask = 0;
        FilterOf(e, group, mask);
        btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
        if (proxy && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) continue;
        world_->removeCollisionObject(e.object.get());
        world_->addCollisionObject(e.object.get(), group, mask);
    }
}

// ---- stepping -------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    Refresh();
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        if (rb.movePosition_ || rb.moveRotation_) {
            // Starts from the present pose, so when only a position or only a rotation was asked
            // for, the other part stays.
            btTransform pose = body.getWorldTransform();
            if (rb.movePosition_) pose.setOrigin(ToBt(*rb.movePosition_));
            if (rb.moveRotation_) pose.setRotation(ToBt(glm::normalize(*rb.moveRotation_)));
            rb.movePosition_.reset();
            rb.moveRotation_.reset();
            if (b.kinematic) {
                // Only the world pose is set, not the interpolation pose. Bullet works out a
                // velocity from the gap between them, which lets the body push and carry what it
                // meets. A dynamic body given the same request is teleported without gaining
                // speed.
                body.setWorldTransform(pose);
                b.hasKinematicTarget = true;
            } else {
                TeleportBody(b, pose);
            }
        }
        if (b.kinematic) {
            // Dropped rather than kept, or forces gathered while kinematic would all be let loose
            // once the body turns dynamic.
            rb.pendingForce_ = rb.pendingTorque_ = rb.pendingVelocityChange_ = Vector3(0.0f);
            rb.pendingAngularVelocityChange_ = rb.pendingAngularImpulse_ = Vector3(0.0f);
        } else {
            btVector3 linearFactor = body.getLinearFactor();
            btVector3 angularFactor = body.getAngularFactor();
            bool pushed = rb.pendingForce_ != Vector3(0.0f) || rb.pendingTorque_ != Vector3(0.0f) ||
                          rb.pendingVelocityChange_ != Vector3(0.0f) ||
                          rb.pendingAngularVelocityChange_ != Vector3(0.0f) ||
                          rb.pendingAngularImpulse_ != Vector3(0.0f);
            // A sleeping body ignores forces, so a real push wakes it. Waking it without one would
            // keep every body from ever falling asleep.
            if (pushed) body.activate(true);
            body.applyCentralForce(ToBt(rb.pendingForce_));
            body.applyTorque(ToBt(rb.pendingTorque_));
            // A velocity change goes in as it is, while an impulse passes through the inverse
            // inertia: with 0.5 about an axis, an impulse of 4 adds 2 rad/s.
            btVector3 w = body.getAngularVelocity() + ToBt(rb.pendingAngularVelocityChange_) +
                          body.getInvInertiaTensorWorld() * ToBt(rb.pendingAngularImpulse_);
            // Setting a velocity directly bypasses the axis factors, so they are applied here and
            // below; otherwise a pending change could move a frozen axis.
            body.setLinearVelocity((body.getLinearVelocity() + ToBt(rb.pendingVelocityChange_)) *
                                   linearFactor);
            body.setAngularVelocity(w * angularFactor);
            rb.pendingForce_ = rb.pendingTorque_ = rb.pendingVelocityChange_ = Vector3(0.0f);
            rb.pendingAngularVelocityChange_ = rb.pendingAngularImpulse_ = Vector3(0.0f);
        }
        // Taken after the teleports and pending changes and before Bullet resolves contacts.
        // ClampFastMotion sweeps from this origin, so a teleport is not swept as if it were
        // motion.
        b.velocityBeforeStep = body.getLinearVelocity();
        b.originBeforeStep = body.getWorldTransform().getOrigin();
        MoveFollowers(b);
    }
    // Zero substeps make Bullet advance by exactly dt in one go instead of cutting the time into
    // fixed steps of its own.
    world_->stepSimulation(dt, 0);
    ForgetEndedRestingPairs();
    // Has to run before WriteBack, so that the clamped pose and not the overshot one reaches the
    // transforms.
    for (auto& up : bodies_) ClampFastMotion(*up);
    WriteBack();
    CollectContacts();
    DiffPairs();
}

namespace {

// What Bullet's own motion clamp asks of a sweep: solid things this body touches under the
// filters, not its own parts, and only surfaces it moves into.
struct FastMotionSweep final : btCollisionWorld::ClosestConvexResultCallback {
    btCollisionObject* me;
    btOverlappingPairCache* pairs;
    btVector3 motion;

    // Takes over the body's group and mask from its broadphase proxy, so the body must be in the
    // world; ClampFastMotion checks that first.
    FastMotionSweep(btCollisionObject* body, const btVector3& from, const btVector3& to,
                    btOverlappingPairCache* cache)
        : ClosestConvexResultCallback(from, to), me(body), pairs(cache), motion(to - from) {
        m_collisionFilterGroup = body->getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = body->getBroadphaseHandle()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == me) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // Asks the world's own pair filter, which also rules out triggers that belong to this same
        // body.
        return pairs->needsBroadphaseCollision(proxy, me->getBroadphaseHandle());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning 1 leaves the sweep at full length, so a hit that does not count cannot hide a
        // real one further on.
        if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the body slides along or leaves must not stop it: motion (1, 0, 0) over ground
        // with normal (0, 1, 0) gives 0 and is ignored.
        if (n.dot(motion) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

void PhysicsWorld::ClampFastMotion(BodyEntry& b) {
    // Bullet clamps fast convex bodies itself; a compound body gets the same clamp here: sweep its
    // swept sphere along the step's motion and stop it at the first surface, which the next step
    // then resolves as an ordinary contact.
    btRigidBody& body = *b.body;
    // A direct body is left to Bullet's own clamp, and a zero threshold means the body uses
    // discrete detection.
    if (b.direct || b.kinematic || !b.inWorld || body.getCcdMotionThreshold() <= 0 || !body.isActive())
        return;
    btVector3 from = b.originBeforeStep;
    btVector3 to = body.getWorldTransform().getOrigin();
    if ((to - from).length2() <= body.getCcdSquareMotionThreshold()) return;
    btSphereShape probe(body.getCcdSweptSphereRadius());
    btQuaternion q = body.getWorldTransform().getRotation();
    FastMotionSweep sweep(&body, from, to, world_->getPairCache());
    world_->convexSweepTest(&probe, btTransform(q, from), btTransform(q, to), sweep);
    if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1) return;
    // A move from x = 0 to x = 10 with a hit at fraction 0.3 ends at x = 3. The rotation reached
    // in the step is kept, and so is the velocity, which the next step needs to resolve the
    // contact.
    btTransform clamped(q, from.lerp(to, sweep.m_closestHitFraction));
    body.setWorldTransform(clamped);
    body.setInterpolationWorldTransform(clamped);
    world_->updateSingleAabb(&body);
}

void PhysicsWorld::WriteBack() {
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        Rigidbody& rb = *b.rigidbody;
        // A sleeping body, or a kinematic one without a target, has nothing new to write, so its
        // transform and version are left alone.
        bool moved = b.kinematic ? b.hasKinematicTarget : b.body->isActive();
        b.hasKinematicTarget = false;
        // Done for resting bodies too: after one step without motion both poses are equal and an
        // interpolated body comes to a halt.
        b.previous = b.current;
        if (moved) b.current = b.body->getWorldTransform();
        rb.sleeping_ = !b.kinematic && b.body->getActivationState() == ISLAND_SLEEPING;
        MoveFollowers(b);
        // Interpolated bodies are not written here; ApplyInterpolation places them from the two
        // stored poses.
        if (!moved || rb.interpolation_ == RigidbodyInterpolation::Interpolate) continue;
        Transform& t = rb.transform();
        t.SetPositionAndRotation(ToVector(b.current.getOrigin()), ToQuaternion(b.current.getRotation()));
        // Without this the next PushBodies would take the write for a move by game code.
        b.transformVersion = t.version();
    }
}

void PhysicsWorld::ApplyInterpolation(float alpha) {
    // 0 shows the previous step and 1 the latest: from x = 2 to x = 3, an alpha of 0.25 gives
    // 2.25. The clamp keeps a body from being drawn past a pose it has really reached.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        Rigidbody& rb = *b.rigidbody;
        if (rb.interpolation_ != RigidbodyInterpolation::Interpolate || !b.inWorld) continue;
        Transform& t = rb.transform();
        if (t.version() != b.transformVersion) continue;  // game code placed it; that wins
        btVector3 p = b.previous.getOrigin().lerp(b.current.getOrigin(), alpha);
        btQuaternion q = b.previous.getRotation().slerp(b.current.getRotation(), alpha);
        t.SetPositionAndRotation(ToVector(p), glm::normalize(ToQuaternion(q)));
        // Marks the blended pose as the system's own write, so it is not pushed back into Bullet,
        // where the body stays at the pose of its last step.
        b.transformVersion = t.version();
    }
}

}  // namespace Engine
