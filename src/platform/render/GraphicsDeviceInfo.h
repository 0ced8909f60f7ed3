#pragma once
// What the GL renderer learnt about the graphics device (it also reports memory and shader
// level to Device, where the quality choice reads them). Shader level follows GL feature tiers: 35 for GL 3.3
// / GLES 3.0, 40 for GL 4.0-4.2, 45 for GL 4.3-4.4 / GLES 3.1, 50 for GL 4.5+ / GLES 3.2.

#include <string>
#include <string_view>

namespace Engine {

struct GraphicsDeviceInfo {
    int memoryMB = 0;  // from GL_NVX_gpu_memory_info / GL_ATI_meminfo, else an estimate
    bool memoryEstimated = true;
    int shaderLevel = 0;
    std::string deviceName;  // GL_RENDERER
    std::string version;     // GL_VERSION
    bool software = false;   // rasterised on the CPU (see IsSoftwareRenderer)

    static GraphicsDeviceInfo& Current();
};

// Mesa's CPU rasterisers (llvmpipe, softpipe, swrast) by their GL_RENDERER string. They share
// the CPU with the game, so the quality choice treats them as the weakest of devices.
bool IsSoftwareRenderer(std::string_view rendererName);

// What a software renderer reports as its graphics memory: under the low-end bound, so the
// game picks its lowest quality for it instead of reading the machine's RAM as a big GPU.
inline constexpr int kSoftwareRendererMemoryMB = 256;

// What the last frame drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int meshRenderers = 0;  // visible after layer and frustum culling
    int particles = 0;
    int trails = 0;
    int renderWidth = 0;  // the scaled 3D buffer
    int renderHeight = 0;
    bool shadows = false;
    bool motionBlur = false;
};

}  // namespace Engine
