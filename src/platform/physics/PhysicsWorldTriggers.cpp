// Trigger pairs that nobody hears. A trigger's contacts exist only to raise OnTriggerEnter and
// OnTriggerExit; when no component on either side listens (a headless race, whose underbody
// scrape triggers have nothing to spark or sound), or the trigger excludes the other's layers
// (a breakable prop's trigger and the road under it), working them out is wasted: a box against
// the road's triangles every step, a tenth of a race. Such a pair keeps everything Bullet keeps
// for it (the pair, its algorithm, its manifold, made and released exactly when they would be),
// so the order of every other pair and manifold, and with it the solver's, is the same; only
// the narrow phase that would fill the unread manifold is left out.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace Engine {
namespace {

bool AnyoneHears(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->hearsTriggers()) return true;
    return false;
}

// Whether a trigger event on this side of a pair would reach a component: the one of the part
// touched and the one of its body. Before the narrow phase the part of a compound is unknown, so
// every solid of the body counts.
bool Heard(const btCollisionObject& object) {
    switch (ObjectKind(object.getUserIndex())) {
        case ObjectKind::Collider: {
            const auto& e = *static_cast<const ColliderEntry*>(object.getUserPointer());
            if (AnyoneHears(e.collider->gameObject())) return true;
            return e.body && AnyoneHears(e.body->rigidbody->gameObject());
        }
        case ObjectKind::Body: {
            const auto& b = *static_cast<const BodyEntry*>(object.getUserPointer());
            if (AnyoneHears(b.rigidbody->gameObject())) return true;
            for (const ColliderEntry* e : b.solids)
                if (AnyoneHears(e->collider->gameObject())) return true;
            return false;
        }
        default:
            return true;  // not ours: assume someone listens
    }
}

// A trigger that excludes every layer of the other side never hears it, whoever listens.
bool Ignores(const btCollisionObject& trigger, const btCollisionObject& other) {
    const auto& e = *static_cast<const ColliderEntry*>(trigger.getUserPointer());
    const int excluded = e.collider->excludeLayers().value;
    const btBroadphaseProxy* proxy = other.getBroadphaseHandle();
    return excluded != 0 && proxy && (proxy->m_collisionFilterGroup & ~excluded) == 0;
}

bool IsCompound(const btCollisionObject& object) {
    return object.getCollisionShape()->isCompound();
}

bool IsTrigger(const btCollisionObject& object) {
    if (ObjectKind(object.getUserIndex()) != ObjectKind::Collider) return false;
    return static_cast<const ColliderEntry*>(object.getUserPointer())->trigger;
}

}  // namespace

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!IsTrigger(*a) && !IsTrigger(*b)) {
        if (PhysicsWorld* world = RestingWorldOf(*a, *b)) {
            world->RestingNarrowPhase(pair, dispatcher, info);
            return;
        }
    }
    // A compound's narrow phase makes and drops its parts' algorithms and manifolds as they come
    // near, so it always runs.
    const bool ignored = (IsTrigger(*a) && Ignores(*a, *b)) || (IsTrigger(*b) && Ignores(*b, *a));
    if (!(IsTrigger(*a) || IsTrigger(*b)) || IsCompound(*a) || IsCompound(*b) ||
        (!ignored && (Heard(*a) || Heard(*b))) || !dispatcher.needsCollision(a, b)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Made as Bullet makes it. An algorithm that makes its manifold only in its first narrow
    // phase (two convex shapes) is left to Bullet entirely, as its manifold must come when it
    // would have; the ones that make it with themselves (a shape against a mesh, box against
    // box) need no narrow phase for that.
    if (!pair.m_algorithm) {
        btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
        pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() == 0) btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace Engine
