#pragma once
// The GL programs of the built-in shaders and their uniform locations, compiled once per
// context. Internal to the render service (RenderSystem owns one).

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

struct LitProgram {
    uint32_t program = 0;
    int model, normalMatrix, viewProj, shadowMatrix;
    int baseColor, mainTex, metallic, smoothness, emission;
    int sunDir, sunColor, ambientSky, ambientGround;
    int skyTop, skyHorizon, skyBottom, reflection;
    int cameraPos, fogColor, fogParams;
    int shadowMap, shadowOn, shadowStrength;
};

struct ParticleProgram {
    uint32_t program = 0;
    int viewProj, mainTex, tint;
};

struct SkyProgram {
    uint32_t program = 0;
    int invViewProj, skyTop, skyHorizon, skyBottom, sunDir, sunColor, sunDisc;
};

struct DepthProgram {
    uint32_t program = 0;
    int mvp;
};

struct PostProgram {
    uint32_t program = 0;
    int scene, depth, invViewProj, prevViewProj, blurAmount, blurSamples;
    int vignetteIntensity, vignetteSmoothness, vignetteColor, texel;
};

// Features are compiled in rather than switched by uniforms: a software rasteriser pays for
// every instruction of a branch it cannot prove untaken.
struct GLPrograms {
    ParticleProgram particle;
    SkyProgram sky;

    // False (and a log line with the compiler's message) if any program fails.
    bool Build();
    void Release();
    // Built on first use; program 0 if it failed to build.
    const LitProgram& Lit(bool unlit, bool shadows, bool fog);
    const PostProgram& Post(bool motionBlur, bool fxaa, bool vignette);
    // The shadow map's; only quality 2 draws one.
    const DepthProgram& Depth();

private:
    DepthProgram depth_;
    bool depthTried_ = false;
    std::array<LitProgram, 8> lit_{};
    std::array<bool, 8> litTried_{};
    std::array<PostProgram, 8> post_{};
    std::array<bool, 8> postTried_{};
};

// "#version 330 core" on desktop GL, "#version 300 es" on GLES; the bodies are shared.
std::string ShaderPrefix();

// Compiles both stages behind ShaderPrefix() and `defines` and links them; 0 (and a log line
// naming `label` with the compiler's or linker's message) if either step fails.
uint32_t LinkShaderProgram(const std::string& vs, const std::string& fs, const char* label,
                           const std::string& defines = "");

}  // namespace Engine
