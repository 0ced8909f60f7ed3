#pragma once

#include "platform/geometry/MeshData.h"
#include "platform/physics/Collider.h"

#include <memory>

namespace Engine {

// A static triangle mesh (the road, ramps). Every submesh joins the shape. Meant for colliders
// without a Rigidbody: under a dynamic body it is left out with a warning, since a concave mesh
// cannot be simulated as a moving solid.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    const MeshData* sharedMesh() const { return mesh_.get(); }
    // The geometry is shared, not copied; replace it to rebuild the shape.
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
    void SetMesh(MeshData mesh) { SetSharedMesh(std::make_shared<const MeshData>(std::move(mesh))); }

    Vector3 ClosestPoint(const Vector3& point) const override { return point; }

private:
    std::shared_ptr<const MeshData> mesh_;
};

}  // namespace Engine
