#pragma once
// A shader plus named properties (colours, floats, textures) and keywords. Materials are shared
// by pointer: changing one repaints every renderer that uses it. `Instantiate` makes an
// independent copy (what a renderer does on first access to its own `materials`).
//
// Known names: "_BaseColor" (also "_Color"), "_MainTex" (also "_BaseMap"), "_Metallic",
// "_Smoothness", "_EmissionColor", keyword "_EMISSION". Unknown names are stored and ignored by
// the built-in shaders.

#include "platform/math/Math.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class RenderMode {
    Opaque,
    Transparent,  // alpha blended, drawn after opaque geometry back to front
    Additive,
};

class Material {
public:
    explicit Material(const Shader& shader = Shader::Lit(), std::string name = "Material");
    // nullptr when the shader name is unknown (and a log line).
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "Material");
    static std::shared_ptr<Material> Create(const Shader& shader = Shader::Lit(),
                                            std::string name = "Material");

    // An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Shader& shader() const { return *shader_; }
    void SetShader(const Shader& shader) { shader_ = &shader; }

    bool HasProperty(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    // Transparent black when the property was never set.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when never set
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;

    // "_BaseColor" and "_MainTex".
    Color color() const { return GetColor("_BaseColor"); }
    void SetColor(const Color& value) { SetColor("_BaseColor", value); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    RenderMode renderMode = RenderMode::Opaque;
    bool doubleSided = false;
    // Drawn earlier within its pass when lower.
    int renderQueue = 0;

private:
    template <class T>
    struct Property {
        std::string name;
        T value;
    };
    static std::string_view Canonical(std::string_view property);

    const Shader* shader_;
    std::string name_;
    std::vector<Property<Color>> colors_;
    std::vector<Property<float>> floats_;
    std::vector<Property<TexturePtr>> textures_;
    std::vector<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine
