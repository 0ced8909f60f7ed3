/*
 * Stores a material's properties in three small lists, one per value type, searched linearly by
 * name. Getters and setters first pass the name through Canonical, so an alias and its main name
 * reach the same entry. Setters overwrite an existing entry or append a new one, which keeps names
 * unique within a list. Keywords are a separate list of strings with no aliases.
 */
#include "platform/render/Material.h"

#include "platform/log/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace Engine {
namespace {
// Works on const and mutable lists alike: the pointer's constness follows the list's. The result
// points into the vector, so a later push_back may invalidate it.
template <class List>
auto* FindIn(List& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p;
    // The cast gives both returns the same type, as auto* deduction requires; list[0] is not
    // evaluated here, so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}
}  // namespace

// Keeps a pointer to the shader, which must outlive the material. The four defaults below make
// HasProperty true for these names from the start.
Material::Material(const Shader& shader, std::string name) : shader_(&shader), name_(std::move(name)) {
    SetColor("_BaseColor", Color(1, 1, 1, 1));
    SetFloat("_Metallic", 0.0f);
    SetFloat("_Smoothness", 0.5f);
    SetColor("_EmissionColor", Color(0, 0, 0, 1));
    // Chosen at construction; a later SetShader leaves renderMode as it was.
    if (shader.isParticle())
        renderMode =
            shader.kind() == ShaderKind::ParticlesAdditive ? RenderMode::Additive : RenderMode::Transparent;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    const Shader* shader = Shader::Find(shaderName);
    if (!shader) {
        Log::Error(fmt::format("Material '{}': no shader named '{}'", name, shaderName));
        return nullptr;
    }
    return std::make_shared<Material>(*shader, std::move(name));
}

std::shared_ptr<Material> Material::Create(const Shader& shader, std::string name) {
    return std::make_shared<Material>(shader, std::move(name));
}

// Property lists and keywords are copied by value, while texture entries copy just the pointer.
// Instantiating an instance appends the suffix again.
std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

// Returns either a literal or the caller's own view, so the result lives no longer than the
// argument; setters copy it into a std::string.
std::string_view Material::Canonical(std::string_view property) {
    if (property == "_Color") return "_BaseColor";
    if (property == "_BaseMap") return "_MainTex";
    return property;
}

// Looks in all three lists, since the same name may be held as a colour, a float and a texture
// independently.
bool Material::HasProperty(std::string_view property) const {
    property = Canonical(property);
    auto has = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.name == property; });
    };
    return has(colors_) || has(floats_) || has(textures_);
}

void Material::SetColor(std::string_view property, const Color& value) {
    property = Canonical(property);
    if (auto* p = FindIn(colors_, property))
        p->value = value;
    else
        colors_.push_back({std::string(property), value});
}

Color Material::GetColor(std::string_view property) const {
    auto* p = FindIn(colors_, Canonical(property));
    return p ? p->value : Color(0, 0, 0, 0);
}

void Material::SetFloat(std::string_view property, float value) {
    property = Canonical(property);
    if (auto* p = FindIn(floats_, property))
        p->value = value;
    else
        floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
    auto* p = FindIn(floats_, Canonical(property));
    return p ? p->value : 0.0f;
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    property = Canonical(property);
    if (auto* p = FindIn(textures_, property))
        p->value = std::move(texture);
    else
        textures_.push_back({std::string(property), std::move(texture)});
}

// A null result means either never set or set to null; HasProperty tells them apart, because
// setting null still stores an entry.
TexturePtr Material::GetTexture(std::string_view property) const {
    auto* p = FindIn(textures_, Canonical(property));
    return p ? p->value : nullptr;
}

// The check keeps keywords free of duplicates.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace Engine
