/*
 * Keeps a body's settings, the forces waiting for the next step and its link to the Bullet body.
 * While `entry_` is null the object's own fields and its transform are the only state; once it is
 * set, pose and velocity are read from Bullet instead. Setters store the value first and then pass
 * it on, so a change made outside a world is kept. Forces are not applied here but summed by kind
 * in the pending fields. Enabling adds the body to its object's world, and disabling or destroying
 * removes it.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace Engine {

Rigidbody::~Rigidbody() {
    // The world's entry points back at this object, so a body still registered has to leave before
    // its memory goes.
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(gameObject()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

// Without an entry nothing is passed on and the new value just stays in its field.
void Rigidbody::MarkSettingsChanged() {
    if (entry_) entry_->settingsDirty = true;
    if (world_ && entry_) world_->ApplyBodySettings(*entry_);
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps the division in AddForce finite: an impulse of 1 on a mass set to 0 gives a
    // velocity change of 1e7, not infinity.
    mass_ = std::max(mass, 1e-7f);
    MarkSettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    MarkSettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    MarkSettingsChanged();
}

Vector3 Rigidbody::velocity() const {
    // Bullet changes the velocity as it simulates, while `velocity_` holds only what was last
    // assigned here, so the live body comes first.
    if (entry_) return PhysicsWorld::ToVector(entry_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (isKinematic_) return;
    velocity_ = v;
    if (!entry_) return;
    entry_->body->setLinearVelocity(PhysicsWorld::ToBt(v));
    // Bullet does not wake a body when its velocity is set, so a sleeping one would ignore the new
    // speed. Zero is left out so that stopping a sleeping body does not wake it.
    if (v != Vector3(0.0f)) entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    if (entry_) return PhysicsWorld::ToVector(entry_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    if (!entry_) return;
    entry_->body->setAngularVelocity(PhysicsWorld::ToBt(w));
    if (w != Vector3(0.0f)) entry_->body->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Bullet sorts bodies into simulated and not when they join the world, so the body leaves and
    // rejoins at the next refresh; its placement is untouched, and it starts from rest.
    velocity_ = angularVelocity_ = Vector3(0.0f);
    // Forces gathered before the switch are dropped, or they would act on a body that is meant to
    // start from rest.
    pendingForce_ = pendingTorque_ = pendingVelocityChange_ = Vector3(0.0f);
    pendingAngularVelocityChange_ = pendingAngularImpulse_ = Vector3(0.0f);
    if (!entry_) return;
    btRigidBody& body = *entry_->body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet works out a kinematic body's velocity from the gap between this pose and the world
    // pose; an older pose here would give it a speed it never had.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    entry_->previous = entry_->current = body.getWorldTransform();
    // RefreshMoved calls RebuildBody for bodies with this flag before it pushes any collider.
    entry_->rebuild = true;
    world_->MarkChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    MarkSettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    MarkSettingsChanged();
}

bool Rigidbody::freezeRotation() const {
    // Compared with the whole mask, not with zero, so a body with only some of these bits set does
    // not count as frozen.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    uint32_t bits = uint32_t(constraints_);
    uint32_t rotation = uint32_t(RigidbodyConstraints::FreezeRotation);
    SetConstraints(RigidbodyConstraints(freeze ? (bits | rotation) : (bits & ~rotation)));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionMode_ = mode;
    MarkSettingsChanged();
}

void Rigidbody::SetExcludeLayers(LayerMask layers) {
    if (layers.value == excludeLayers_.value) return;
    excludeLayers_ = layers;
    if (entry_) entry_->refilter = true;
    // Parts that are their own objects (triggers) carry the mask too.
    if (world_) world_->MarkFiltersDirty();
}

Vector3 Rigidbody::position() const {
    if (entry_) return PhysicsWorld::ToVector(entry_->body->getWorldTransform().getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (entry_) return PhysicsWorld::ToQuaternion(entry_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    transform().SetPosition(p);
    if (!entry_) return;
    // Starts from Bullet's pose, so only the origin changes and the simulated rotation is kept.
    btTransform pose = entry_->body->getWorldTransform();
    pose.setOrigin(PhysicsWorld::ToBt(p));
    world_->TeleportBody(*entry_, pose);
    // Read after the write above, so the entry holds the version that write produced and this move
    // is not taken for another one.
    entry_->transformVersion = transform().version();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    transform().SetRotation(n);
    if (!entry_) return;
    btTransform pose = entry_->body->getWorldTransform();
    pose.setRotation(PhysicsWorld::ToBt(n));
    world_->TeleportBody(*entry_, pose);
    entry_->transformVersion = transform().version();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!entry_) {
        transform().SetPosition(p);
        return;
    }
    // Only the latest target is kept, and position() still gives the old place until a step uses
    // it. Without an entry no step would, hence the direct move above.
    movePosition_ = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!entry_) {
        transform().SetRotation(glm::normalize(q));
        return;
    }
    moveRotation_ = q;
}

// With mass 2 and a force of 10, Force adds 10 to the pending force and Acceleration adds 20;
// Impulse adds 5 to the pending velocity change and VelocityChange adds 10. The mass is read at
// the call, so a later SetMass does not rescale what is already summed.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            pendingVelocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
    sleeping_ = false;
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // The force is turned by the body's rotation at the time of the call and does not follow it
    // afterwards.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            // Multiplying by the step here avoids needing the inertia: 10 rad/s² over a step of
            // 0.02 s adds 0.2 rad/s.
            pendingAngularVelocityChange_ += torque * Time::fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            // Kept apart from the velocity change because converting it takes the body's inertia,
            // not just `mass_`.
            pendingAngularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingAngularVelocityChange_ += torque;
            break;
    }
    sleeping_ = false;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The arm runs from the body's origin, its centre of mass: a force (0, 10, 0) applied at (1,
    // 0, 0) from it gives a torque of (0, 0, 10). A force whose line passes through the origin
    // gives none.
    AddTorque(Math::Cross(worldPoint - position(), force), mode);
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    if (entry_ && !isKinematic_) entry_->body->activate(true);
}

void Rigidbody::Sleep() {
    if (isKinematic_) return;
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vector3(0.0f);
    if (!entry_) return;
    // Bullet does not move a sleeping body but keeps its velocity, so without this it would carry
    // on at the old speed when woken.
    entry_->body->setLinearVelocity(btVector3(0, 0, 0));
    entry_->body->setAngularVelocity(btVector3(0, 0, 0));
    entry_->body->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    // Bullet puts bodies to sleep and wakes them by itself, so the flag kept here can be out of
    // date for a simulated body.
    if (entry_ && !isKinematic_) return entry_->body->getActivationState() == ISLAND_SLEEPING;
    return sleeping_;
}

}  // namespace Engine
