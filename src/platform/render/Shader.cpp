/*
 * Answers shader lookups from one constant table, built on first use and kept until exit, so
 * returned pointers stay valid and callers never free them.
 */
#include "platform/render/Shader.h"

#include <array>

namespace Engine {
namespace {
const std::array<Shader, 4>& BuiltIns() {
    static const std::array<Shader, 4> shaders{
        Shader("Lit", ShaderKind::Lit),
        Shader("Unlit", ShaderKind::Unlit),
        Shader("Particles/Alpha", ShaderKind::ParticlesAlpha),
        Shader("Particles/Additive", ShaderKind::ParticlesAdditive),
    };
    return shaders;
}
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : BuiltIns())
        if (s.name() == name) return &s;
    return nullptr;
}
const Shader& Shader::Lit() {
    // Relies on Lit being first in the table.
    return BuiltIns()[0];
}
const Shader& Shader::Unlit() {
    return BuiltIns()[1];
}

}  // namespace Engine
