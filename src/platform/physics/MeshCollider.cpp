/*
 * Swaps in a collider's shared mesh and flags its shape as changed.
 */
#include "platform/physics/MeshCollider.h"

namespace Engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = std::move(mesh);
    MarkShapeChanged();
}

}  // namespace Engine
