#pragma once
// Draws the mesh of the MeshFilter on the same object, one material slot per submesh (a slot
// without a material is skipped; extra materials are ignored).

#include "platform/render/Renderer.h"

namespace Engine {

class Mesh;

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
    explicit MeshRenderer(std::vector<MaterialPtr> materials) { SetSharedMaterials(std::move(materials)); }

    // The MeshFilter's mesh, or nullptr.
    Mesh* mesh() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
