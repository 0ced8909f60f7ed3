#pragma once
// One Bullet world per scene. Internal to the physics sources: it includes Bullet, which only
// src/platform/physics sees. Components register here while enabled; the world owns every Bullet
// object and keeps plain observers to the components, cleared when they unregister.

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Collider;
class Rigidbody;
struct MeshData;
struct BodyEntry;

// Which of our records a Bullet object stands for (its user index).
enum class ObjectKind : int { None = 0, Body = 1, Collider = 2 };

struct ColliderEntry {
    Collider* collider = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // mesh colliders
    std::unique_ptr<btTriangleInfoMap> edges;   // mesh colliders: which edges are inside the mesh
    const MeshData* builtMesh = nullptr;
    // Static meshes: the triangles around the last rays, in the order Bullet's tree walk meets
    // them, so rays close together (a car's wheels) share one walk (see PhysicsWorldQueries).
    struct RayNeighbourhood {
        btVector3 min{0, 0, 0}, max{0, 0, 0};  // in the mesh's own space, so moving it changes nothing
        const btCollisionShape* shape = nullptr;
        struct Triangle {
            btVector3 v[3];
            btVector3 min, max;
            int part, index;
        };
        std::vector<Triangle> triangles;
    };
    std::vector<RayNeighbourhood> rayNeighbourhoods;  // a few places at once: one per car, roughly
    size_t nextNeighbourhood = 0;                     // the one replaced next
    Vector3 builtScale{1.0f};
    bool shapeDirty = true;

    BodyEntry* body = nullptr;                       // the body it moves with
    int childIndex = -1;                             // slot in the body's compound when solid
    std::unique_ptr<btCollisionObject> object;       // own object: a static solid or any trigger
    btTransform local = btTransform::getIdentity();  // placement in the body's frame
    uint64_t transformVersion = 0;
    int layer = 0;
    bool trigger = false;  // as built
    bool attached = false;
    bool removing = false;
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids;    // in serial order
    std::vector<ColliderEntry*> triggers;  // followers, in serial order
    bool rebuild = true;
    bool refilter = false;
    bool settingsDirty = true;
    bool kinematic = false;  // as built
    bool inWorld = false;
    uint64_t transformVersion = 0;
    btTransform previous = btTransform::getIdentity();  // the two last steps, for interpolation
    btTransform current = btTransform::getIdentity();
    bool hasKinematicTarget = false;
    bool followersMoved = false;  // a trigger's offset changed since its followers were placed
    // One part placed at the body's origin is the body's shape itself (Bullet only sweeps convex
    // shapes for continuous detection); anything else goes into the compound.
    bool direct = false;
    btVector3 velocityBeforeStep{0, 0, 0};
    btVector3 originBeforeStep{0, 0, 0};
};

class PhysicsWorld final : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static const std::vector<PhysicsWorld*>& All();
    // The world of the object's scene, created on demand.
    static PhysicsWorld& Of(GameObject& object);

    Scene& scene() const { return scene_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }

    // Registration (from OnEnable/OnDisable).
    void AddCollider(Collider& collider);
    // `notify`: deliver exits to whatever it touched (not from a destructor, where the objects
    // involved may be half torn down).
    void RemoveCollider(Collider& collider, bool notify = true);
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void MarkStructureDirty() { structureDirty_ = true; }
    void MarkFiltersDirty() { filtersDirty_ = true; }
    // A part's shape, material or body settings changed in a way the next refresh must see.
    void MarkChanged() { changed_ = true; }

    // Brings Bullet up to date with the components: new, removed or re-shaped colliders, layer
    // changes, and transforms moved by game code. Runs before every step and every query, and
    // returns at once when nothing it mirrors has changed since it last ran.
    void Refresh();
    void Step(float dt);
    void DeliverContacts();
    // Shows interpolated bodies at `alpha` (0 the previous step, 1 the last one).
    void ApplyInterpolation(float alpha);

    // Body access for Rigidbody.
    static Vector3 ToVector(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
    static btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
    static Quaternion ToQuaternion(const btQuaternion& q) {
        return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
    }
    static btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    void TeleportBody(BodyEntry& entry, const btTransform& pose);
    void ApplyBodySettings(BodyEntry& entry);

    // The nearest-hit ray callback of the queries (PhysicsWorldQueries.cpp).
    struct ClosestRayCallback : btCollisionWorld::RayResultCallback {};

    // Queries; each returns the best hit in this world only.
    struct QueryFilter {
        int layerMask = -1;
        bool hitTriggers = true;
    };
    bool Raycast(const btVector3& from, const btVector3& to, float length, const QueryFilter& filter,
                 RaycastHit& hit);
    // A static mesh's share of a ray, through its neighbourhood cache.
    void RaycastMesh(ColliderEntry& entry, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& callback);
    void RaycastAll(const btVector3& from, const btVector3& to, float length, const QueryFilter& filter,
                    std::vector<RaycastHit>& hits);
    bool ConvexCast(const btConvexShape& shape, const btTransform& from, const btTransform& to, float length,
                    const QueryFilter& filter, RaycastHit& hit);
    // Whether the sweep meets anything at all: it stops at the first object it meets, which
    // need not be the nearest.
    bool ConvexCastMeetsAny(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            const QueryFilter& filter);
    void Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                 std::vector<Collider*>& out);

    // Bullet's narrow phase for one broadphase pair, less the work on trigger pairs that no
    // component would hear (PhysicsWorldTriggers.cpp).
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    // A pair with a static part whose narrow phase would only repeat itself, as a body held
    // still against the road does, is left out (PhysicsWorldRestingPairs.cpp). RestingWorldOf
    // gives the world that keeps track of such a pair, or null when it is not one.
    struct RestingPair {
        struct Manifold {
            const btPersistentManifold* manifold = nullptr;
            int count = 0;
            btManifoldPoint points[MANIFOLD_CACHE_SIZE];
        };
        const btCollisionObject* a = nullptr;
        const btCollisionObject* b = nullptr;
        btTransform poseA, poseB;
        std::vector<btTransform> partsA, partsB;  // compound children, in order
        std::vector<Manifold> manifolds;          // as the last pass left them
        bool settled = false;                     // the last pass left every point as it found it
        uint64_t seenStep = 0;
    };
    static PhysicsWorld* RestingWorldOf(const btCollisionObject& a, const btCollisionObject& b);
    void RestingNarrowPhase(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info);

    // The collider a Bullet object (and compound child) stands for, or null.
    ColliderEntry* Resolve(const btCollisionObject* object, int childIndex) const;
    // The static triangle meshes that rays test through their neighbourhood caches.
    static bool IsStaticMesh(const btCollisionObject& object);
    void FillHit(ColliderEntry& entry, const btVector3& point, const btVector3& normal, float distance,
                 int triangleIndex, RaycastHit& hit) const;

private:
    struct PairKey {
        uint32_t a = 0, b = 0;  // collider serials, a < b
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Contact {
        btVector3 onA, onB, normalToA;
        float separation = 0;
        float impulse = 0;
    };
    struct RawContact {
        PairKey key;
        ColliderEntry* a;
        ColliderEntry* b;
        Contact contact;
    };
    struct Pair {
        PairKey key;
        Ref<Collider> ca, cb;
        ColliderEntry* a = nullptr;
        ColliderEntry* b = nullptr;
        uint32_t firstContact = 0, contactCount = 0;
        btVector3 impulseOnA{0, 0, 0};
        btVector3 relativeVelocity{0, 0, 0};  // b's minus a's
        bool announced = false;               // Enter went out, so an Exit is owed
    };
    enum class EventType { Enter, Stay, Exit };
    struct Event {
        EventType type;
        Pair pair;
    };
    class Filter;

    // Bullet's world over this one's dispatcher, broadphase and solver; it counts the objects
    // that come and go (PhysicsWorldQueries.cpp).
    std::unique_ptr<btDiscreteDynamicsWorld> NewBulletWorld();
    // The objects other than static meshes that a ray with `filter` can hit, when there are so
    // few that a walk of Bullet's tree of objects costs more than testing them; null otherwise.
    struct RayCandidates {
        int layerMask = 0;
        bool hitTriggers = false;
        uint64_t objectsVersion = 0;
        bool few = false;
        std::vector<btCollisionObject*> objects;
    };
    const RayCandidates* FewRayCandidates(const QueryFilter& filter);
    void RaycastStaticMeshes(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    void RaycastBehindMeshes(btCollisionObject& object, const btVector3& from, const btVector3& to,
                             ClosestRayCallback& cb);

    void MigrateStrays();
    void RefreshStructure();
    void RefreshColliderShapes();
    void RefreshFilters();
    void PushTransforms();
    void PushCollider(ColliderEntry& entry);
    void PushBodies();
    // The refresh when only transforms moved since the last one: the parts on the moved
    // transforms instead of every part (PhysicsWorldRefresh.cpp). False, having changed
    // nothing, when a move needs the full refresh (a part's scale changed).
    bool RefreshMoved();
    void StopWatching(const Transform& transform, ColliderEntry& entry);
    void RebuildBody(BodyEntry& body);
    void Attach(ColliderEntry& entry, BodyEntry* body, bool trigger);
    void Detach(ColliderEntry& entry);
    BodyEntry* FindBodyFor(Collider& collider) const;
    bool BuildShape(ColliderEntry& entry);
    bool ResizeShape(ColliderEntry& entry);
    btTransform ColliderWorldPose(const ColliderEntry& entry) const;
    btTransform ColliderLocalPose(const ColliderEntry& entry, const BodyEntry& body) const;
    void AddOwnObject(ColliderEntry& entry);
    void RemoveOwnObject(ColliderEntry& entry);
    void FilterOf(const ColliderEntry& entry, int& group, int& mask) const;
    void FilterOf(const BodyEntry& body, int& group, int& mask) const;
    void MoveFollowers(BodyEntry& body);
    void ClampFastMotion(BodyEntry& body);
    void WriteBack();
    void CollectContacts();
    void DiffPairs();
    void Deliver(const Event& e);
    void DeliverExitsFor(uint32_t serial);
    // Bodies resting on something that moves or goes away must not sleep on in mid-air.
    void WakeTouching(uint32_t serial);
    void SendTo(ColliderEntry& self, ColliderEntry& other, EventType type, const Pair& pair, bool selfIsA);
    void SendTriggerTo(ColliderEntry& self, ColliderEntry& other, EventType type);
    static uint32_t NextSerial();

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxTriangle_;  // see BoxTriangleCulling.h
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Filter> filter_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // registration order
    uint64_t objectsVersion_ = 1;  // bumped whenever an object enters or leaves Bullet's world
    std::vector<RayCandidates> rayCandidates_;  // one per filter seen
    std::vector<ColliderEntry*> staticMeshes_;  // the colliders RaycastMesh serves, in order
    uint64_t staticMeshesVersion_ = 0;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    bool structureDirty_ = true;
    bool filtersDirty_ = false;
    bool changed_ = true;
    uint64_t seenWatchedChanges_ = 0;  // Transform::watchedChanges() when it last refreshed
    uint64_t seenUnsinked_ = 0;        // Transform::unsinkedChanges() when it last refreshed fully
    uint64_t seenScaleChanges_ = 0;    // Transform::scaleChanges() when it last looked at the scales
    TransformSink moved_;              // the parts' transforms that moved since the last refresh
    std::unordered_map<const Transform*, std::vector<ColliderEntry*>> watchedBy_;
    std::vector<Transform*> movedTransforms_;  // scratch of RefreshMoved
    std::vector<ColliderEntry*> movedParts_;

    std::vector<Pair> pairs_;  // touching as of the last step, sorted by key
    std::vector<Pair> fresh_;
    std::vector<Pair> next_;
    std::vector<Contact> contacts_;
    std::vector<Contact> freshContacts_;
    std::vector<Event> events_;
    std::vector<RawContact> raw_;
    std::vector<ContactPoint> view_;  // one side's contacts during a delivery
    bool delivering_ = false;

    // Pairs whose narrow phase may repeat itself, by their algorithm; forgotten when they end.
    std::unordered_map<const btCollisionAlgorithm*, std::unique_ptr<RestingPair>> resting_;
    uint64_t stepCount_ = 0;
    btManifoldArray restingScratch_;
    std::vector<RestingPair::Manifold> restingBefore_;
    void ForgetEndedRestingPairs();
};

// The worlds that are stepped and queried: the active scene's, then the kept objects'.
template <class Fn>
void ForEachWorld(Fn fn) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    for (Scene* scene : {&rt->activeScene(), &rt->persistentScene()})
        if (PhysicsWorld* w = scene->FindExtension<PhysicsWorld>()) fn(*w);
}

}  // namespace Engine
