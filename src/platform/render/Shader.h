#pragma once
// The shaders a material can name. They are built in (lit, unlit, two particle blends); the GL
// program behind each is compiled on first use in the current context.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class ShaderKind {
    Lit,                // base colour or texture x vertex colour, metallic/smoothness, emission, fog
    Unlit,              // base colour or texture x vertex colour, fog
    ParticlesAlpha,     // texture x vertex colour x tint, alpha blended, no depth write
    ParticlesAdditive,  // the same, added onto the frame
};

class Shader {
public:
    // "Lit", "Unlit", "Particles/Alpha", "Particles/Additive"; nullptr for any other name.
    static const Shader* Find(std::string_view name);
    static const Shader& Lit();
    static const Shader& Unlit();

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    bool isParticle() const {
        return kind_ == ShaderKind::ParticlesAlpha || kind_ == ShaderKind::ParticlesAdditive;
    }

    Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}

private:
    std::string name_;
    ShaderKind kind_;
};

}  // namespace Engine
