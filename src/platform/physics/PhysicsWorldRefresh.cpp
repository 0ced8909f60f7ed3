// The refresh after transforms moved and nothing else changed: what a race does between any two
// queries (a car turned to the track, a visual body followed its sphere). The full refresh
// looks at every part of the world for what moved, which with a track's obstacles was most of
// what a ray cost; this one looks at the parts on the transforms that say they moved. It does
// exactly what the full one would, in the same order (parts in the order they registered, then
// every body), so Bullet sees the same moves at the same moments.

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace Engine {

void PhysicsWorld::StopWatching(const Transform& transform, ColliderEntry& entry) {
    auto it = watchedBy_.find(&transform);
    if (it == watchedBy_.end()) return;
    std::erase(it->second, &entry);
    if (it->second.empty()) watchedBy_.erase(it);
}

bool PhysicsWorld::RefreshMoved() {
    movedParts_.clear();
    // No scale set and no transform reparented anywhere since the last look: no part was scaled.
    const bool scalesAsBuilt = seenScaleChanges_ == Transform::scaleChanges();
    for (Transform* t : moved_.moved) {
        auto it = watchedBy_.find(t);
        if (it == watchedBy_.end()) continue;
        for (ColliderEntry* e : it->second) {
            // What the full refresh would find besides a move sends the refresh there.
            if (e->shapeDirty || !e->shape || e->collider->gameObject().layer() != e->layer) return false;
            if (!scalesAsBuilt && e->attached && t->version() != e->transformVersion &&
                t->lossyScale() != e->builtScale)
                return false;
            movedParts_.push_back(e);
        }
    }
    moved_.Take(movedTransforms_);
    seenScaleChanges_ = Transform::scaleChanges();
    // Serials follow registration, the order the full refresh walks the parts in.
    std::sort(movedParts_.begin(), movedParts_.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    movedParts_.erase(std::unique(movedParts_.begin(), movedParts_.end()), movedParts_.end());
    for (auto& b : bodies_)
        if (b->rebuild) RebuildBody(*b);
    for (ColliderEntry* e : movedParts_) PushCollider(*e);
    PushBodies();
    RefreshFilters();
    seenWatchedChanges_ = Transform::watchedChanges();
    return true;
}

}  // namespace Engine
