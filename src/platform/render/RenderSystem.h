#pragma once
// The OpenGL renderer. In the frame's render phase it draws every enabled camera (offscreen
// targets first, then screen cameras by depth) with the enabled renderers on the layers the
// camera shows, post-processes the screen view, draws overlays and presents.
//
// Needs a current GL 3.3 (or GLES 3.0) context on `surface` for its whole life.

#include "platform/math/Math.h"
#include "platform/render/GLPrograms.h"
#include "platform/render/GraphicsDeviceInfo.h"
#include "platform/render/RenderSurface.h"
#include "platform/scene/Runtime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderOverlay;
class RenderSettings;
class TrailRenderer;

class RenderSystem final : public RuntimeSystem {
public:
    explicit RenderSystem(RenderSurface& surface);
    // Owns the surface too (the game window's WindowSurface), and drops it after its GL objects.
    explicit RenderSystem(std::unique_ptr<RenderSurface> surface);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The live GL renderer, if any.
    static RenderSystem* Current();
    // False if the shaders failed to build (logged); then nothing is drawn.
    bool ready() const { return ready_; }

    void Render() override;
    // Draws one frame now, outside the frame loop (tools, screenshots of a built scene).
    void RenderFrame() { Render(); }

    // Waits until the GPU has finished the frames issued so far (benchmarks, tools).
    void Finish();

    // The last presented frame, RGBA8 top row first. False before the first frame. Frames go
    // straight to the window until the first read, which draws the last one again to read it;
    // from then on (or after KeepFrames) each frame is kept for reading.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    void KeepFrames();
    const RenderStats& stats() const { return stats_; }

    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

private:
    struct Target {
        uint32_t fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct FrameLight {
        Vector3 direction{0, 1, 0};
        Vector3 color{0.0f};
        const Light* light = nullptr;
    };
    struct ParticleVertex {
        float position[3];
        float uv[2];
        float color[4];
    };

    void QueryDevice();
    void EnsureTarget(Target& t, int width, int height, bool withDepthTexture);
    void ReleaseTarget(Target& t);
    void EnsureShadowMap(int resolution);
    void CollectCameras();
    void RenderCamera(Camera& camera, uint32_t fbo, int targetWidth, int targetHeight, bool screen);
    void RenderShadowMap(const Camera& camera, const FrameLight& sun);
    // Clears for the camera; true when it wants the sky, drawn after the opaque pass.
    bool Clear(const Camera& camera);
    void DrawSky(const Matrix4& viewProj, const RenderSettings& settings, const FrameLight& sun);
    void SetFrameUniforms(const Camera& camera, const Matrix4& viewProj, const RenderSettings& settings,
                          const FrameLight& sun, bool shadowsOn);
    void DrawMeshes(const Camera& camera, const Matrix4& viewProj, bool transparentPass);
    void DrawMesh(MeshRenderer& renderer, size_t slot, Material& material);
    void ApplyBlend(const Material& material);
    void DrawParticles(const Camera& camera, const Matrix4& viewProj);
    void DrawTrails(const Camera& camera, const Matrix4& viewProj);
    void DrawParticleVertices(const Material& material, const Matrix4& viewProj, bool strip);
    void AppendParticleQuads(const Camera& camera, const ParticleSystem& system);
    void PostProcess(Camera& camera);
    void PostProcessInto(Camera& camera, uint32_t framebuffer, int width, int height);
    FrameLight ResolveSun(const RenderSettings& settings) const;

    std::unique_ptr<RenderSurface> ownedSurface_;  // declared first: destroyed last
    RenderSurface& surface_;
    GLPrograms programs_;
    bool ready_ = false;
    uint64_t generation_ = 0;
    uint32_t emptyVao_ = 0;
    uint32_t particleVao_ = 0, particleVbo_ = 0, particleEbo_ = 0;
    size_t particleIndexQuads_ = 0;
    Target scene_;
    Target post_;  // the post pass at the scene's size, when the scene is drawn smaller than the window
    Target final_;
    uint32_t shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowResolution_ = 0;
    Matrix4 shadowMatrix_{1.0f};
    bool shadowsThisCamera_ = false;
    bool hasFrame_ = false;  // final_ holds the last frame
    bool rendered_ = false;
    bool keepFrames_ = false;
    struct CameraHistory {
        Matrix4 viewProjection{1.0f};
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        bool valid = false;
    };
    Ref<Camera> postCamera_;  // the last frame's post-processed camera, and its history before it
    CameraHistory postCameraBefore_;
    RenderStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<ParticleVertex> particleVertices_;
    std::vector<uint32_t> particleIndices_;
    struct TransparentDraw {
        MeshRenderer* renderer;
        size_t slot;
        float distance;
    };
    std::vector<TransparentDraw> transparent_;
    std::vector<RenderOverlay*> overlays_;
    Matrix4 currentViewProj_{1.0f};
    const LitProgram* litProgram_ = nullptr;  // this camera's variants
    const LitProgram* unlitProgram_ = nullptr;
    uint32_t currentProgram_ = 0;
};

}  // namespace Engine
