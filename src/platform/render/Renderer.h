#pragma once
// Base of everything that draws with materials (mesh renderers, trails). Material slots follow
// the mesh's submeshes.
//
// `sharedMaterials` are the materials as assigned: usually shared with other renderers, so a
// change to one repaints all of them. `materials()` / `material()` give this renderer its own
// copies, made on first access to each slot; afterwards the slot holds the copy (and
// `sharedMaterials` reports it) until a new shared material is assigned.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {

enum class ShadowCastingMode { Off, On, ShadowsOnly };

class Renderer : public Component {
public:
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(MaterialPtr material) { SetSharedMaterial(0, std::move(material)); }
    void SetSharedMaterial(size_t slot, MaterialPtr material);

    // This renderer's own copies (made on first access per slot).
    const std::vector<MaterialPtr>& materials();
    MaterialPtr material() { return material(0); }
    MaterialPtr material(size_t slot);
    // Assigning instances directly: they are used as given (not copied again).
    void SetMaterials(std::vector<MaterialPtr> materials);
    void SetMaterial(MaterialPtr material);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

private:
    std::vector<MaterialPtr> materials_;
    std::vector<Material*> ownInstances_;  // per slot: the copy this renderer made, if any
};

}  // namespace Engine
