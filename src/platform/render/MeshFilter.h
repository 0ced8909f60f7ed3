#pragma once
// Holds the mesh a MeshRenderer on the same object draws.

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace Engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : sharedMesh(std::move(mesh)) {}
    MeshPtr sharedMesh;
};

}  // namespace Engine
