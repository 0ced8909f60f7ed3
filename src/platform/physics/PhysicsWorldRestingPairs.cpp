// Narrow phases that would only repeat themselves. A body held still against a static part (a
// breakable prop pinned on the road, put back at the very same place every step) gives Bullet
// the very same input every step: the same two poses, the same shapes and the same contact points
// it worked out the step before. Bullet's narrow phase is a plain function of those, so once a
// pass has left a pair's contact points exactly as it found them, the next pass at the same poses
// would do so again and can be left out. Only what the solver writes into the points (impulses,
// friction directions) is not compared: the narrow phase carries those over untouched. Anything
// that changes (a pose by a bit, a point, a part) runs Bullet's narrow phase as before, so every
// race stays the same.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cstring>

namespace Engine {
namespace {

template <class T>
bool SameBits(const T& x, const T& y) {
    return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// What the narrow phase reads and writes of a point, less the solver's share and the age.
bool SameGeometry(const btManifoldPoint& x, const btManifoldPoint& y) {
    return SameBits(x.m_localPointA, y.m_localPointA) && SameBits(x.m_localPointB, y.m_localPointB) &&
           SameBits(x.m_positionWorldOnA, y.m_positionWorldOnA) &&
           SameBits(x.m_positionWorldOnB, y.m_positionWorldOnB) &&
           SameBits(x.m_normalWorldOnB, y.m_normalWorldOnB) && SameBits(x.m_distance1, y.m_distance1) &&
           SameBits(x.m_combinedFriction, y.m_combinedFriction) &&
           SameBits(x.m_combinedRollingFriction, y.m_combinedRollingFriction) &&
           SameBits(x.m_combinedSpinningFriction, y.m_combinedSpinningFriction) &&
           SameBits(x.m_combinedRestitution, y.m_combinedRestitution) && x.m_partId0 == y.m_partId0 &&
           x.m_partId1 == y.m_partId1 && x.m_index0 == y.m_index0 && x.m_index1 == y.m_index1;
}

bool IsStaticPart(const btCollisionObject& object) {
    if (ObjectKind(object.getUserIndex()) != ObjectKind::Collider) return false;
    const auto& e = *static_cast<const ColliderEntry*>(object.getUserPointer());
    return !e.body && !e.trigger;
}

void TakeParts(const btCollisionObject& object, std::vector<btTransform>& parts) {
    parts.clear();
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound()) return;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) parts.push_back(compound.getChildTransform(i));
}

bool SameParts(const btCollisionObject& object, const std::vector<btTransform>& parts) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound()) return parts.empty();
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    if (compound.getNumChildShapes() != int(parts.size())) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!SameBits(compound.getChildTransform(i), parts[size_t(i)])) return false;
    return true;
}

using Snapshot = std::vector<PhysicsWorld::RestingPair::Manifold>;


void Take(btCollisionAlgorithm& algorithm, btManifoldArray& scratch, Snapshot& out) {
    scratch.resize(0);
    algorithm.getAllContactManifolds(scratch);
    out.resize(size_t(scratch.size()));
    for (int i = 0; i < scratch.size(); ++i) {
        auto& m = out[size_t(i)];
        m.manifold = scratch[i];
        m.count = scratch[i]->getNumContacts();
        for (int j = 0; j < m.count; ++j) m.points[j] = scratch[i]->getContactPoint(j);
    }
}

bool Same(const Snapshot& x, const Snapshot& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].manifold != y[i].manifold || x[i].count != y[i].count) return false;
        for (int j = 0; j < x[i].count; ++j)
            if (!SameGeometry(x[i].points[j], y[i].points[j])) return false;
    }
    return true;
}

}  // namespace

PhysicsWorld* PhysicsWorld::RestingWorldOf(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionObject* part = IsStaticPart(a) ? &a : (IsStaticPart(b) ? &b : nullptr);
    if (!part) return nullptr;
    return static_cast<const ColliderEntry*>(part->getUserPointer())->collider->world_;
}

void PhysicsWorld::RestingNarrowPhase(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    std::unique_ptr<RestingPair>& slot = resting_[pair.m_algorithm];
    if (!slot) slot = std::make_unique<RestingPair>();
    RestingPair& r = *slot;
    r.seenStep = stepCount_;
    const bool samePoses = r.a == a && r.b == b && SameBits(r.poseA, a->getWorldTransform()) &&
                           SameBits(r.poseB, b->getWorldTransform()) && SameParts(*a, r.partsA) &&
                           SameParts(*b, r.partsB);
    if (samePoses && r.settled) {
        Take(*pair.m_algorithm, restingScratch_, restingBefore_);
        if (Same(restingBefore_, r.manifolds)) return;  // the pass would leave everything as it is
    } else {
        Take(*pair.m_algorithm, restingScratch_, restingBefore_);
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm) {
        r.settled = false;
        return;
    }
    Take(*pair.m_algorithm, restingScratch_, r.manifolds);
    r.settled = Same(restingBefore_, r.manifolds);
    r.a = a;
    r.b = b;
    r.poseA = a->getWorldTransform();
    r.poseB = b->getWorldTransform();
    TakeParts(*a, r.partsA);
    TakeParts(*b, r.partsB);
}

void PhysicsWorld::ForgetEndedRestingPairs() {
    // Every pair's narrow phase runs (or is left out here) every step, so an entry not seen this
    // step belongs to a pair that ended; its algorithm's address may come back for another.
    std::erase_if(resting_, [&](const auto& entry) { return entry.second->seenStep != stepCount_; });
    ++stepCount_;
}

}  // namespace Engine
