#pragma once
// A simulated body. The colliders on its object and on children without a body of their own
// form its shape; its centre of mass is the object's origin. Velocities are in metres and radians
// per second. Forces and impulses added during a step act in the next physics step, so a
// velocity set after AddForce does not cancel the force.

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

#include <optional>

namespace Engine {

class PhysicsWorld;
struct BodyEntry;

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // clamped to at least 1e-7
    // Linear damping: each step the velocity loses drag × step of itself.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);  // ignored while kinematic
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // A kinematic body is moved only by game code and is not pushed. MovePosition/MoveRotation
    // move it through the next step, so it pushes dynamic bodies with its speed; placing its
    // transform or SetPosition teleports it. Switching keeps the body where it is and zeroes its
    // velocity.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const;
    void SetFreezeRotation(bool freeze);

    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Layers this body neither touches nor triggers with, on top of the layer collision matrix.
    // A change takes effect at the next physics step.
    LayerMask excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(LayerMask layers);

    // The body's own placement (the last step's, not the interpolated transform).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports now; the transform follows at once. Setting the transform has the same effect at
    // the next step or query.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Moves there during the next step: a kinematic body sweeps there (and pushes what it meets),
    // a dynamic one is placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void MarkSettingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;
    LayerMask excludeLayers_{0};

    // Velocities while the body is not in a world (disabled, or not yet registered).
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    bool sleeping_ = false;

    // Accumulated for the next step.
    Vector3 pendingForce_{0.0f};
    Vector3 pendingTorque_{0.0f};
    Vector3 pendingVelocityChange_{0.0f};
    Vector3 pendingAngularVelocityChange_{0.0f};
    Vector3 pendingAngularImpulse_{0.0f};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;

    PhysicsWorld* world_ = nullptr;  // observer; the world owns the Bullet body
    BodyEntry* entry_ = nullptr;
};

}  // namespace Engine
