/*
 * Creates and hands out the materials for car bodies. MaterialFor sends a player car's skin and
 * rim slots to two shared materials and looks up all other slots in a cache, filling it through
 * MakeMaterial on a miss. Repainting changes the shared materials in place, so everything that
 * holds them follows. Reset replaces them, after which ShareCarPaints must run again to pass on
 * the new ones.
 */
#include "content/visuals/CarMaterials.h"

#include "core/GameDataManager.h"

namespace Content::Visuals {

namespace {

// Alpha is ignored: black at any alpha counts as no glow.
bool Emits(const Engine::Color& c) {
    return c.r > 0.0f || c.g > 0.0f || c.b > 0.0f;
}

}  // namespace

// Built on the first call, with the shared paints already made by the constructor, so no caller
// sees them null.
CarMaterials& CarMaterials::Instance() {
    static CarMaterials registry;
    return registry;
}

CarMaterials::CarMaterials() {
    MakeSharedPaints();
}

void CarMaterials::MakeSharedPaints() {
    // Catalogue cars start red with silver rims until a skin is applied.
    skin_ = MakeMaterial({Engine::Color(0.85f, 0.1f, 0.08f), 0.35f, 0.75f}, "CarSkin");
    rim_ = MakeMaterial({Engine::Color(0.78f, 0.8f, 0.84f), 0.9f, 0.8f}, "CarRim");
}

// Cars already built keep the materials they were given; only later lookups see the new ones.
void CarMaterials::Reset() {
    bySlot_.clear();
    MakeSharedPaints();
}

// Edits the existing material and never swaps the pointer, since renderers and the progress owner
// hold copies of it. The render mode stays as chosen at creation.
void CarMaterials::SetSkinColor(const Engine::Color& color, float metallic, float smoothness) {
    skin_->SetColor("_BaseColor", color);
    skin_->SetFloat("_Metallic", metallic);
    skin_->SetFloat("_Smoothness", smoothness);
}

void CarMaterials::SetRimColor(const Engine::Color& color, float metallic, float smoothness) {
    rim_->SetColor("_BaseColor", color);
    rim_->SetFloat("_Metallic", metallic);
    rim_->SetFloat("_Smoothness", smoothness);
}

Engine::MaterialPtr CarMaterials::MakeMaterial(const Cars::CarMaterialLook& look, std::string name) {
    const bool unlit = look.additive;
    auto material =
        Engine::Material::Create(unlit ? Engine::Shader::Unlit() : Engine::Shader::Lit(), std::move(name));
    material->SetColor("_BaseColor", look.baseColor);
    material->SetFloat("_Metallic", look.metallic);
    material->SetFloat("_Smoothness", look.smoothness);
    // The emission keyword is switched on only for looks that glow, so the others keep the plain
    // lit variant.
    if (Emits(look.emissionColor)) {
        material->SetColor("_EmissionColor", look.emissionColor);
        material->EnableKeyword("_EMISSION");
    }
    if (look.additive) {
        // Added on top of the lit tail lights: at full strength the halo swamps the car's rear.
        const Engine::Color c = look.baseColor;
        // Overwrites the base colour set above. A full red of 1.0 becomes 0.45, while alpha passes
        // through unchanged.
        material->SetColor("_BaseColor", Engine::Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a));
        material->renderMode = Engine::RenderMode::Additive;
        material->doubleSided = true;
    } else if (look.baseColor.a < 0.99f) {
        // Reached only by looks that are not additive: an alpha of 0.5 blends, 1.0 stays in the
        // default mode.
        material->renderMode = Engine::RenderMode::Transparent;
    }
    return material;
}

Engine::MaterialPtr CarMaterials::MaterialFor(const Cars::CarModel& model, std::string_view slot) {
    // Bots skip both shared paints and take the cached path below, so repainting the player leaves
    // them alone.
    if (!model.bot && slot == Cars::CarMaterials::Skin) return skin_;
    if (!model.bot && slot == Cars::CarMaterials::Rim) return rim_;
    // The path keeps equal slot names on different bodies apart.
    std::string key = model.resourcePath + "/" + std::string(slot);
    if (auto found = bySlot_.find(key); found != bySlot_.end()) return found->second;
    auto material =
        MakeMaterial(Cars::DefaultMaterialLook(slot, model), model.name + " " + std::string(slot));
    bySlot_.emplace(std::move(key), material);
    return material;
}

void ShareCarPaints(TorvaneArcadeRacing::Singletons::GameDataManager& data) {
    data.skinMaterial = CarMaterials::Instance().skinMaterial();
    data.rimMaterial = CarMaterials::Instance().rimMaterial();
}

}  // namespace Content::Visuals
