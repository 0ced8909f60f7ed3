/*
 * Keeps two parallel lists: the material in each slot, and the address of the copy this renderer
 * already counts as its own. When the two match, a slot is handed out as it is; otherwise the
 * first access clones the material and records the clone. Shared setters clear the mark, instance
 * setters set it.
 */
#include "platform/render/Renderer.h"

namespace Engine {

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    ownInstances_.assign(materials_.size(), nullptr);
}

void Renderer::SetSharedMaterial(size_t slot, MaterialPtr material) {
    if (slot >= materials_.size()) {
        materials_.resize(slot + 1);
        ownInstances_.resize(slot + 1, nullptr);
    }
    materials_[slot] = std::move(material);
    ownInstances_[slot] = nullptr;
}

MaterialPtr Renderer::material(size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    // The raw pointer is only compared, never dereferenced.
    if (ownInstances_[slot] != materials_[slot].get()) {
        materials_[slot] = materials_[slot]->Instantiate();
        ownInstances_[slot] = materials_[slot].get();
    }
    return materials_[slot];
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) material(i);
    return materials_;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    ownInstances_.resize(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) ownInstances_[i] = materials_[i].get();
}

void Renderer::SetMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        materials_.resize(1);
        ownInstances_.resize(1);
    }
    // Read before the move below, which leaves `material` null.
    ownInstances_[0] = material.get();
    materials_[0] = std::move(material);
}

}  // namespace Engine
