/*
 * Keeps a collider's settings and tells its PhysicsWorld what has to be redone. Setters store the
 * value at once and mark the structure, the filters or this entry's shape. PhysicsWorld, a friend,
 * fills in world_ and entry_; while world_ is null the setters only store.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    // Normally OnDisable has unregistered; this covers a collider freed without it.
    if (world_) world_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(gameObject()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->MarkStructureDirty();
}

void Collider::SetExcludeLayers(LayerMask layers) {
    if (layers.value == excludeLayers_.value) return;
    excludeLayers_ = layers;
    if (world_) world_->MarkFiltersDirty();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    material_ = material;
    MarkShapeChanged();
}

// Needs both pointers: the flag on the entry says which shape, MarkChanged tells the world to
// look.
void Collider::MarkShapeChanged() {
    if (!entry_ || !world_) return;
    entry_->shapeDirty = true;
    world_->MarkChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (entry_ && entry_->attached) return entry_->body ? entry_->body->rigidbody : nullptr;
    // Not built into the world yet: the body it will join.
    if (kind() == Kind::Mesh) return nullptr;
    // The nearest enabled body wins: a disabled one on this object is passed over for an enabled
    // one on its parent.
    for (Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

}  // namespace Engine
