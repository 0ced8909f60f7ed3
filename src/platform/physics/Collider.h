#pragma once
// Base of the collision shapes. A collider under a Rigidbody (on the same object or an ancestor)
// moves with that body; one without is static, and moving its transform moves it in the world.
// Colliders join the physics world of their object's scene while enabled and active.

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderEntry;

class Collider : public Component {
public:
    enum class Kind { Sphere, Box, Mesh };

    ~Collider() override;

    Kind kind() const { return kind_; }

    // A trigger reports OnTriggerEnter/Exit and lets bodies pass through. Switching takes effect
    // at the next physics step.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // Layers this collider never meets, on top of the layer matrix and its body's own exclusions.
    // A trigger hears nothing of them and its contacts with them are not worked out (one that
    // only looks for cars need not be tested against the road every step). A solid part shares
    // its body's pairs, so the body then meets nothing any of its solid parts excludes. Takes
    // effect at the next physics step; queries are not affected.
    LayerMask excludeLayers() const { return excludeLayers_; }
    void SetExcludeLayers(LayerMask layers);

    const PhysicMaterial& material() const { return material_; }
    void SetMaterial(const PhysicMaterial& material);

    // The enabled body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The point on (or in) this collider nearest to `point`, in world space; `point` itself when
    // it is inside. Mesh colliders are not convex and give `point` back unchanged.
    virtual Vector3 ClosestPoint(const Vector3& point) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    // Subclasses call this when their dimensions change, so the world rebuilds the shape.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    Kind kind_;
    bool isTrigger_ = false;
    PhysicMaterial material_{};
    LayerMask excludeLayers_{0};
    PhysicsWorld* world_ = nullptr;   // observer; the world owns the Bullet objects
    ColliderEntry* entry_ = nullptr;  // observer into world_
};

}  // namespace Engine
