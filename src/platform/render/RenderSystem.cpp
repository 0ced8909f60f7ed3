/*
 * Draws a frame from the objects in RenderRegistry: cameras with a target texture go first, the
 * others by depth into a shared scene target, which a post pass then takes to the window or to a
 * kept copy before the overlays draw on top. Each camera runs shadow map, clear, opaque meshes,
 * sky, transparent meshes, trails and particles, in that order. The passes share GL state, the
 * tracked current program and one particle vertex buffer, so a pass ends by restoring what later
 * ones rely on. Rendering and clean-up are skipped once the context generation differs from the
 * one the constructor saw.
 */
#include "platform/render/RenderSystem.h"

#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderOverlay.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScalableBufferManager.h"
#include "platform/render/TrailRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
// Set at the end of a constructor that found a context. The destructor clears it only if it still
// points to that object, so a newer system that took over stays current.
RenderSystem* gCurrent = nullptr;

constexpr int kMainTexUnit = 0;
constexpr int kShadowUnit = 1;
// Going beyond either limit between two post-processed frames counts as a jump and turns motion
// blur off for that frame. At 60 frames per second 10 metres a frame is 600 m/s, far above any
// driving speed.
constexpr float kCutDistance = 10.0f;  // metres in one frame
constexpr float kCutAngle = 45.0f;     // degrees in one frame

void SetColor3(int loc, const Color& c, float scale = 1.0f) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

// Frustum planes (a, b, c, d) with normals pointing inwards, from a view-projection matrix.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores matrices by column, so after transposing t[i] is row i, which the plane sums
        // below need.
        const Matrix4 t = glm::transpose(m);
        // A point is inside when -w <= x <= w in clip space, so row 3 plus row 0 is the left plane
        // and row 3 minus row 0 the right one. The next pairs do the same for y and for z with
        // GL's -w..w depth range.
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Dividing by the normal's length makes the plane equation give a distance in world units,
        // which Sphere can compare with a radius.
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    // Rejects only a sphere that lies wholly behind one plane. With radius 2, a centre 1.5 behind
    // a plane passes and one 2.5 behind fails. A sphere just outside a corner of the frustum may
    // still pass, which costs a draw but never loses a visible object.
    bool Sphere(const Vector3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Builds a sphere around the mesh's bounding box: half the box diagonal, times the largest axis
// scale. A 2 x 2 x 1 box has diagonal 3 and radius 1.5, and a scale of (1, -3, 2) makes that 4.5.
// The absolute values keep a mirrored object from getting a negative radius, and the largest axis
// keeps the sphere from being too small under uneven scale.
bool WorldSphere(MeshRenderer& r, const Mesh& mesh, Vector3& center, float& radius) {
    const Matrix4& m = r.transform().localToWorldMatrix();
    Vector3 localCenter = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    float localRadius = glm::length(mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    Vector3 s = r.transform().lossyScale();
    float maxScale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    center = Vector3(m * Vector4(localCenter, 1.0f));
    radius = localRadius * maxScale;
    return true;
}

// Joins the version into one number, 4.6 to 46, and picks the highest step it reaches: 46 gives 50
// and 43 gives 45 on desktop GL, while ES 3.1 gives 45. Anything lower ends at 35.
int ShaderLevelFor(int major, int minor, bool es) {
    int v = major * 10 + minor;
    if (es) return v >= 32 ? 50 : v >= 31 ? 45 : 35;
    return v >= 45 ? 50 : v >= 43 ? 45 : v >= 40 ? 40 : 35;
}

// Shared by the particle systems that have no material of their own. It is built on first use and
// lives until the process ends, so it can outlast a RenderSystem and its context.
const MaterialPtr& DefaultParticleMaterial() {
    static const MaterialPtr m = [] {
        auto mat = Material::Create(*Shader::Find("Particles/Alpha"), "Default-Particle");
        mat->SetMainTexture(Texture::SoftCircle());
        return mat;
    }();
    return m;
}

const MaterialPtr& DefaultTrailMaterial() {
    static const MaterialPtr m = Material::Create(*Shader::Find("Particles/Additive"), "Default-Trail");
    return m;
}
}  // namespace

RenderSystem* RenderSystem::Current() {
    return gCurrent;
}

// The delegated constructor binds surface_ to the object before ownership moves here. Moving the
// unique_ptr does not move the object, so the reference stays good.
RenderSystem::RenderSystem(std::unique_ptr<RenderSurface> surface) : RenderSystem(*surface) {
    ownedSurface_ = std::move(surface);
}

RenderSystem::RenderSystem(RenderSurface& surface) : surface_(surface) {
    // Remembered so that later calls can tell whether the GL names made below still belong to the
    // current context.
    generation_ = RenderSurface::contextGeneration();
    if (!generation_) {
        Log::Error("RenderSystem needs a current GL context; create the window or OffscreenContext first");
        // Leaves generation_ at 0, which makes the destructor return before any GL call, and never
        // becomes the current system.
        return;
    }
    QueryDevice();
    ready_ = programs_.Build();
    // Core-profile GL refuses to draw without a vertex array bound, even for the full-screen
    // triangles of the sky and post passes, which read no vertex buffer.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &particleEbo_);
    // The vertex array records the element buffer binding and the attribute layout set while it is
    // bound, so drawing later needs only this one bind. The attribute indices 0, 1 and 2 must
    // match the inputs of the particle program.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ParticleVertex, color));
    // Unbound so that a later element buffer bind elsewhere cannot replace the one recorded in
    // this vertex array.
    glBindVertexArray(0);
    // Room for 1024 quads at four vertices each before the vector has to grow.
    particleVertices_.reserve(4096);
    transparent_.reserve(64);
    gCurrent = this;
}

// The body runs before the members are destroyed, so an owned surface, and with it the context,
// still exists during the deletes below.
RenderSystem::~RenderSystem() {
    if (gCurrent == this) gCurrent = nullptr;
    // Once the context is gone its objects went with it, and in a newer context the same numbers
    // may name somebody else's objects, so nothing may be deleted then.
    if (!generation_ || generation_ != RenderSurface::contextGeneration()) return;
    programs_.Release();
    ReleaseTarget(scene_);
    ReleaseTarget(post_);
    ReleaseTarget(final_);
    // The shadow map exists only if some camera has needed shadows; the objects below are made in
    // the constructor.
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteBuffers(1, &particleEbo_);
}

// Finds the memory size from the most reliable source at hand: a fixed figure for software
// renderers, then the two vendor extensions, then a share of system memory. That last case turns
// 8192 MB of RAM into 2048, while 512 MB is raised to the floor of 256. Device gets the results
// too.
void RenderSystem::QueryDevice() {
    GraphicsDeviceInfo& info = GraphicsDeviceInfo::Current();
    info.deviceName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    info.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // epoxy packs the version as major * 10 + minor, so 33 splits into 3 and 3 and ends as shader
    // level 35.
    info.shaderLevel =
        ShaderLevelFor(epoxy_gl_version() / 10, epoxy_gl_version() % 10, !epoxy_is_desktop_gl());
    info.memoryEstimated = false;
    info.software = IsSoftwareRenderer(info.deviceName);
    // Four elements because the ATI query writes four values, and zeroed so that a query that
    // fails reads as 0 MB instead of garbage.
    GLint kb[4] = {0, 0, 0, 0};
    if (info.software) {
        // Its "memory" is the system's, but every pixel costs CPU time the game needs too.
        info.memoryMB = kSoftwareRendererMemoryMB;
        info.memoryEstimated = true;
    } else if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        // The driver answers in kilobytes, so 8388608 becomes 8192 MB.
        glGetIntegerv(0x9048 /* GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX */, kb);
        info.memoryMB = kb[0] / 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The first value is the memory free at this moment, not the card's total, so it depends
        // on what is already in use.
        glGetIntegerv(0x87FC /* TEXTURE_FREE_MEMORY_ATI */, kb);
        info.memoryMB = kb[0] / 1024;
    } else {
        // Software and unified-memory drivers share system memory: a quarter of it, capped.
        info.memoryMB = std::clamp(SDL_GetSystemRAM() / 4, 256, 4096);
        info.memoryEstimated = true;
    }
    Device::SetGraphicsMemoryMB(info.memoryMB);
    Device::SetGraphicsShaderLevel(info.shaderLevel);
    Log::Info(fmt::format("Renderer: {} ({}), {} MB{}, shader level {}{}", info.deviceName, info.version,
                          info.memoryMB, info.memoryEstimated ? " (estimate)" : "", info.shaderLevel,
                          info.software ? ", software: treated as a low-end device" : ""));
}

// Keeps the bare pointer without owning it. A second add of the same overlay changes nothing, so
// it is not drawn twice, and the order of adding is the drawing order, with the last on top.
void RenderSystem::AddOverlay(RenderOverlay* overlay) {
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}
// Must be called before the overlay is destroyed, as Render follows the stored pointers. It must
// not be called from within DrawOverlay, because Render is walking this vector then.
void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
    std::erase(overlays_, overlay);
}

// ---- targets -----------------------------------------------------------------------------

void RenderSystem::ReleaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    // Back to zeroed names, so a second release does nothing and EnsureTarget sees that it has to
    // build again.
    t = Target{};
}

// Reuses the target while the size stays the same and rebuilds it otherwise. The depth flag is not
// compared, so one target must be asked for with the same flag each time: scene_ with depth, post_
// and final_ without. The framebuffer is left bound only when it was rebuilt, so callers bind it
// themselves.
void RenderSystem::EnsureTarget(Target& t, int width, int height, bool withDepthTexture) {
    if (t.fbo && t.width == width && t.height == height) return;
    ReleaseTarget(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Allocates storage with undefined contents, so a pass has to clear or cover it before
    // anything reads it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter expects them, so it must be replaced
    // or the texture would be incomplete. Linear also smooths the scale-up when the scene is
    // smaller than the window.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering and blur at the border from pulling in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepthTexture) {
        // Depth is a texture because the post pass samples it.
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Nearest, since the average of a near and a far depth would describe a point on neither
        // surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    // Only logged: the target keeps its size and names, so the next call with the same size
    // returns early and does not repeat the message.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(fmt::format("Render target {}x{} is incomplete", width, height));
}

// Rebuilds the depth-only target when the quality level asks for another resolution, and otherwise
// returns without touching any binding.
void RenderSystem::EnsureShadowMap(int resolution) {
    if (shadowFbo_ && shadowResolution_ == resolution) return;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    shadowResolution_ = resolution;
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends the outcomes of neighbouring
    // depth comparisons and not the depths themselves, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup yields 1 where the reference depth is at or before the stored one, meaning lit, and
    // 0 behind it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; some GL
    // versions call the framebuffer incomplete otherwise.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// ---- frame -------------------------------------------------------------------------------

void RenderSystem::CollectCameras() {
    // Sorts a copy, so the registry keeps its enabling order, and clear() keeps the capacity for
    // the next frame. Depths 1, 0, 0 come out as 0, 0, 1, with the two zeros still in the order
    // they were enabled.
    cameras_.clear();
    for (Camera* c : RenderRegistry::Get().cameras.items()) cameras_.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it never allocates.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
}

// Draws and presents one frame, or does nothing when the programs did not build or the context has
// changed. The statistics start again from zero on each call that gets past this check.
void RenderSystem::Render() {
    if (!ready_ || generation_ != RenderSurface::contextGeneration()) return;
    stats_ = RenderStats{};
    // A minimised window may report a size of 0; the floor of 1 keeps the targets and the
    // divisions further down valid.
    const int width = std::max(surface_.drawableWidth(), 1);
    const int height = std::max(surface_.drawableHeight(), 1);
    const QualityLevel& quality = QualitySettings::current();
    // A 1920 x 1080 window at render scale 0.85, with both buffer factors at 1, gives a scene of
    // 1632 x 918.
    const int sceneW = std::max(
        1, int(std::lround(width * quality.renderScale * ScalableBufferManager::widthScaleFactor())));
    const int sceneH = std::max(
        1, int(std::lround(height * quality.renderScale * ScalableBufferManager::heightScaleFactor())));
    stats_.renderWidth = sceneW;
    stats_.renderHeight = sceneH;
    // The finished frame goes straight into the window; a copy is kept only once someone reads
    // frames back (screenshots), as the extra full-size copy cost a software renderer a fifth
    // of its frame.
    if (keepFrames_) EnsureTarget(final_, width, height, false);
    // Framebuffer 0 is the window. From here on the post pass and the overlays write to whichever
    // of the two was chosen.
    const uint32_t out = keepFrames_ ? final_.fbo : 0;
    EnsureTarget(scene_, sceneW, sceneH, true);
    CollectCameras();

    // Overlays (the UI) leave their own state behind; start every frame from a known one.
    glDisable(GL_BLEND);
    // Clears and blits obey the scissor box as well, and clears obey the write masks, so both are
    // reset along with the drawing state.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Texture cameras go first so that materials seen by the screen cameras can show this frame's
    // image of them.
    for (Camera* cam : cameras_) {
        if (!cam->targetTexture) continue;
        cam->targetTexture->BindForDrawing();
        // BindForDrawing leaves its framebuffer bound. The name is read back because RenderCamera
        // may bind the shadow map in between and has to return to this one.
        GLint fbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        RenderCamera(*cam, uint32_t(fbo), cam->targetTexture->width(), cam->targetTexture->height(), false);
    }

    // Cleared once for all screen cameras, so one that clears only depth, or nothing, draws over
    // the image of those before it.
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, sceneW, sceneH);
    // glClear skips depth while depth writes are masked off, and this camera-independent clear
    // needs them on.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Ends up as the screen camera with the highest depth. Its post-processing switch and its
    // motion history drive the single post pass.
    Camera* last = nullptr;
    for (Camera* cam : cameras_) {
        if (cam->targetTexture) continue;
        RenderCamera(*cam, scene_.fbo, sceneW, sceneH, true);
        last = cam;
    }

    if (last) {
        PostProcessInto(*last, out, width, height);
    } else {
        // With no screen camera nothing else would fill the output, whose old contents are
        // undefined after a swap, so it is cleared to black.
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The interface and anything else drawn over the finished 3D view, at the window's size.
    for (RenderOverlay* o : overlays_) {
        // Bound again for each overlay, because the one before may have left another framebuffer
        // or viewport behind.
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glViewport(0, 0, width, height);
        stats_.drawCalls += o->DrawOverlay(width, height);
    }
    if (keepFrames_) {
        // Source and window have the same size, so nearest copies pixel for pixel.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rendered_ = true;
    // Tells ReadFrame whether final_ holds this very frame or the picture went only to the window.
    hasFrame_ = keepFrames_;
    surface_.Present();
}

// Without a light the result keeps its default values and a null light pointer, which the callers
// take as no shadows and no sun disc.
RenderSystem::FrameLight RenderSystem::ResolveSun(const RenderSettings& settings) const {
    FrameLight sun;
    if (const Light* l = settings.ResolveSun()) {
        sun.light = l;
        sun.direction = l->directionToLight();
        // Intensity is multiplied in here, so the programs receive one ready colour.
        sun.color = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
    }
    return sun;
}

// Draws one camera into a framebuffer whose size the caller gives. The screen flag marks cameras
// that feed the post pass; for a texture camera it is false and the matrix kept for that pass
// stays untouched.
void RenderSystem::RenderCamera(Camera& camera, uint32_t fbo, int targetWidth, int targetHeight,
                                bool screen) {
    ++stats_.cameras;
    const RenderSettings& settings = RenderSettings::Active();
    const FrameLight sun = ResolveSun(settings);
    const QualityLevel& quality = QualitySettings::current();
    shadowsThisCamera_ = quality.shadows && sun.light && sun.light->shadows != LightShadows::None;
    if (shadowsThisCamera_) {
        // Done per camera, as the shadow box follows the camera, and before the framebuffer and
        // viewport are set below, since it changes both.
        RenderShadowMap(camera, sun);
        stats_.shadows = true;
    }

    const ViewportRect& r = camera.rect;
    // The rectangle holds fractions of the target: x 0.5 and width 0.5 of 1632 pixels give an
    // offset of 816 and a width of 816. The floor of 1 keeps the aspect division from dividing by
    // zero.
    const int vx = int(std::lround(Math::Clamp01(r.x) * targetWidth));
    const int vy = int(std::lround(Math::Clamp01(r.y) * targetHeight));
    const int vw = std::max(1, int(std::lround(Math::Clamp01(r.width) * targetWidth)));
    const int vh = std::max(1, int(std::lround(Math::Clamp01(r.height) * targetHeight)));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so without the scissor a split-screen camera would wipe its
    // neighbours' parts.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // Set before the matrix is built, since the projection on the next line uses the camera's
    // aspect.
    camera.SetAspect(float(vw) / float(vh));
    const Matrix4 viewProj = camera.projectionMatrix(camera.aspect()) * camera.worldToCameraMatrix();
    // Kept for PostProcess. The last screen camera overwrites it, and that is also the camera
    // handed to the post pass.
    if (screen) currentViewProj_ = viewProj;

    const bool sky = Clear(camera);
    // Has to follow RenderShadowMap, which fills the shadowMatrix_ uploaded here, and precede the
    // mesh passes, which use the two programs it chooses.
    SetFrameUniforms(camera, viewProj, settings, sun, shadowsThisCamera_);
    DrawMeshes(camera, viewProj, false);
    // After the opaque pass, at the far plane behind the depth test: only the pixels no surface
    // covers pay for the sky (drawn first, the whole screen did and was mostly overdrawn).
    if (sky) DrawSky(viewProj, settings, sun);
    // Transparent surfaces leave no depth behind, so a sky drawn after them would cover them
    // wherever no opaque surface lies behind.
    DrawMeshes(camera, viewProj, true);
    DrawTrails(camera, viewProj);
    DrawParticles(camera, viewProj);
    // The next camera's shadow pass, the blits and the clears must not inherit this camera's
    // scissor box or a masked depth buffer.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Clears what the camera's flags ask for and returns true when the caller still has to draw the
// sky.
bool RenderSystem::Clear(const Camera& camera) {
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return false;
        }
        // Keeps the colours of earlier cameras but forgets their depth, so this camera's objects
        // appear in front of everything drawn so far.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            return false;
        case CameraClearFlags::Nothing:
            return false;
        case CameraClearFlags::Skybox:
            break;
    }
    // Colour is left alone, because the sky fills the pixels that no opaque mesh covers.
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

void RenderSystem::DrawSky(const Matrix4& viewProj, const RenderSettings& settings, const FrameLight& sun) {
    const SkyProgram& p = programs_.sky;
    glUseProgram(p.program);
    // The inverse takes a pixel's clip position back into the world, which gives the direction to
    // look up in the sky gradient.
    glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    SetColor3(p.skyTop, settings.skyTopColor);
    SetColor3(p.skyHorizon, settings.skyHorizonColor);
    SetColor3(p.skyBottom, settings.skyBottomColor);
    glUniform3fv(p.sunDir, 1, glm::value_ptr(sun.direction));
    glUniform3fv(p.sunColor, 1, glm::value_ptr(sun.color));
    glUniform1f(p.sunDisc, settings.sunDisc && sun.light ? 1.0f : 0.0f);
    glDisable(GL_BLEND);
    // The sky must not write depth; it tests against the opaque meshes already there.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);   // the sky lies on the far plane, where the cleared depth is
    glDisable(GL_CULL_FACE);  // the full-screen triangle winds the other way
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // Recorded so that the transparent pass notices the change. Otherwise DrawMesh could take the
    // lit program for bound and send its uniforms to the sky program.
    currentProgram_ = p.program;
}

// Renders the opaque casters' depth as the sun sees them and leaves the world-to-shadow-map matrix
// in shadowMatrix_. With a shadow distance of 80 the radius is 40 and the centre lies 32 metres
// ahead, so for a sun at right angles to the view the box reaches from 8 metres behind the camera
// to 72 in front.
void RenderSystem::RenderShadowMap(const Camera& camera, const FrameLight& sun) {
    const QualityLevel& quality = QualitySettings::current();
    EnsureShadowMap(quality.shadowResolution);
    // A light-space box over the first `shadowDistance` metres in front of the camera, moved
    // in whole texels so shadow edges do not crawl as the camera drives.
    const float radius = quality.shadowDistance * 0.5f;
    const Vector3 lightDir = -sun.direction;
    // A light within about 8 degrees of vertical is nearly parallel to the usual up vector, and
    // the look-at matrix would break down, so forward takes its place.
    const Vector3 up = std::abs(lightDir.y) > 0.99f ? Math::Forward : Math::Up;
    // Rotation only, looking from the world origin. That keeps the texel grid fixed in the world
    // while the camera moves.
    const Matrix4 lightRot = glm::lookAtLH(Vector3(0.0f), lightDir, up);
    Vector3 center = camera.transform().position() + camera.transform().forward() * (radius * 0.8f);
    Vector3 ls = Vector3(lightRot * Vector4(center, 1.0f));
    // At radius 40 and 2048 texels this is 80 / 2048 = 0.0390625 metres. A light-space x of 12.35
    // is 316.16 texels, which is floored to 316 and becomes 12.34375.
    const float texel = (2.0f * radius) / float(quality.shadowResolution);
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    center = Vector3(glm::inverse(lightRot) * Vector4(ls, 1.0f));
    // The eye stands three radii towards the sun and the depth range is six, so with radius 40 the
    // centre sits at 120 of 240 metres and tall casters outside the box's middle are still
    // recorded.
    const Matrix4 lightView = glm::lookAtLH(center - lightDir * (radius * 3.0f), center, up);
    const Matrix4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 6.0f);
    const Matrix4 lightViewProj = lightProj * lightView;
    // Turns clip coordinates of -1..1 into texture coordinates and depths of 0..1. The scale
    // applies first: -1 becomes -0.5 and then 0.
    const Matrix4 bias =
        glm::translate(Matrix4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4(1.0f), Vector3(0.5f));
    shadowMatrix_ = bias * lightViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowResolution_, shadowResolution_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep slopes, so that a lit
    // surface does not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    const DepthProgram& depth = programs_.Depth();
    glUseProgram(depth.program);
    // Casters are tested against the light's box and not the camera's view, as an object out of
    // sight can still throw a shadow into it.
    const Frustum frustum(lightViewProj);
    for (MeshRenderer* r : RenderRegistry::Get().meshRenderers.items()) {
        // ShadowsOnly renderers pass this test: they are drawn here and skipped by DrawMeshes.
        if (r->shadowCastingMode == ShadowCastingMode::Off || !camera.ShowsLayer(r->gameObject().layer()))
            continue;
        Mesh* mesh = r->mesh();
        if (!mesh) continue;
        Vector3 c;
        float rad;
        WorldSphere(*r, *mesh, c, rad);
        // Culling comes first, so a mesh outside the box is not bound at all. A mesh that cannot
        // be bound is skipped.
        if (!frustum.Sphere(c, rad) || !mesh->Bind()) continue;
        const Matrix4 mvp = lightViewProj * r->transform().localToWorldMatrix();
        glUniformMatrix4fv(depth.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        const auto& mats = r->sharedMaterials();
        for (size_t i = 0; i < mesh->subMeshCount() && i < mats.size(); ++i) {
            // Transparent and additive materials cast no shadow, since a depth map can only record
            // a full blocker.
            if (!mats[i] || mats[i]->renderMode != RenderMode::Opaque) continue;
            mesh->DrawSubmesh(i);
            ++stats_.drawCalls;
        }
    }
    // Switched off again, or the scene's own depths would be shifted as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Picks the lit and unlit variants for this camera and loads what stays the same for all its
// meshes, so DrawMesh only sends what differs per object. Uniform values belong to a program,
// which is why both programs get the whole set.
void RenderSystem::SetFrameUniforms(const Camera& camera, const Matrix4& viewProj,
                                    const RenderSettings& settings, const FrameLight& sun, bool shadowsOn) {
    litProgram_ = &programs_.Lit(false, shadowsOn, settings.fog);
    unlitProgram_ = &programs_.Lit(true, false, settings.fog);
    // The lit program comes last and so stays bound, as the tracked program set after the loop
    // says.
    for (const LitProgram* program : {unlitProgram_, litProgram_}) {
        const LitProgram& p = *program;
        if (!p.program) continue;
        glUseProgram(p.program);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
        glUniform3fv(p.sunDir, 1, glm::value_ptr(sun.direction));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(sun.color));
        SetColor3(p.ambientSky, settings.ambientSkyColor, settings.ambientIntensity);
        SetColor3(p.ambientGround, settings.ambientGroundColor, settings.ambientIntensity);
        SetColor3(p.skyTop, settings.skyTopColor);
        SetColor3(p.skyHorizon, settings.skyHorizonColor);
        SetColor3(p.skyBottom, settings.skyBottomColor);
        glUniform1f(p.reflection, settings.reflectionIntensity);
        const Vector3 camPos = camera.transform().position();
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(camPos));
        const Color& fc = settings.fogColor;
        glUniform4f(p.fogColor, fc.r, fc.g, fc.b, 1.0f);
        // The first component selects the fog formula and must agree with the shaders. Exponential
        // fog with the default settings sends (2, 0.01, 60, 400).
        float mode = !settings.fog                              ? 0.0f
                     : settings.fogMode == FogMode::Linear      ? 1.0f
                     : settings.fogMode == FogMode::Exponential ? 2.0f
                                                                : 3.0f;
        glUniform4f(p.fogParams, mode, settings.fogDensity, settings.fogStartDistance,
                    settings.fogEndDistance);
        glUniform1i(p.mainTex, kMainTexUnit);
        glUniform1i(p.shadowMap, kShadowUnit);
        // Only a starting value: DrawMesh sets it again for each mesh from the renderer's
        // receiveShadows.
        glUniform1f(p.shadowOn, shadowsOn ? 1.0f : 0.0f);
        glUniform1f(p.shadowStrength, sun.light ? sun.light->shadowStrength : 0.0f);
    }
    currentProgram_ = litProgram_->program;  // bound last
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowsOn ? shadowDepth_ : 0);
}

// Sets blending, depth writes and culling together, so no state leaks from the previous material.
// For a source of 1 with alpha 0.25 over 0.6, Transparent gives 0.25 + 0.45 = 0.7 and Additive
// 0.25 + 0.6 = 0.85. Blended surfaces leave depth unwritten, so they do not hide ones drawn after
// them.
void RenderSystem::ApplyBlend(const Material& material) {
    switch (material.renderMode) {
        case RenderMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case RenderMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case RenderMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (material.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

// Runs twice per camera. The opaque pass draws at once and queues blended submeshes in
// transparent_; the transparent pass sorts, draws and empties that queue. The two calls must come
// in this order and for the same camera, as the distances belong to its position.
void RenderSystem::DrawMeshes(const Camera& camera, const Matrix4& viewProj, bool transparentPass) {
    const Frustum frustum(viewProj);
    const Vector3 camPos = camera.transform().position();
    if (transparentPass) {
        // Farthest first, because blending needs what lies behind to be there already: distances
        // 5, 20, 12 are drawn as 20, 12, 5.
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const TransparentDraw& a, const TransparentDraw& b) { return a.distance > b.distance; });
        for (const TransparentDraw& d : transparent_) {
            // The slot was checked against the material list, and its material against null, when
            // the entry was queued.
            Material* m = d.renderer->sharedMaterials()[d.slot].get();
            // Bound again, since other meshes have been bound after the opaque pass visited this
            // one.
            if (d.renderer->mesh()->Bind()) DrawMesh(*d.renderer, d.slot, *m);
        }
        transparent_.clear();
        // The last blended material left these in its own state; trails, particles and the next
        // clear expect the defaults.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        return;
    }
    for (MeshRenderer* r : RenderRegistry::Get().meshRenderers.items()) {
        if (r->shadowCastingMode == ShadowCastingMode::ShadowsOnly ||
            !camera.ShowsLayer(r->gameObject().layer()))
            continue;
        Mesh* mesh = r->mesh();
        if (!mesh) continue;
        Vector3 center;
        float radius;
        WorldSphere(*r, *mesh, center, radius);
        if (!frustum.Sphere(center, radius)) continue;
        if (!mesh->Bind()) continue;
        ++stats_.meshRenderers;
        const auto& mats = r->sharedMaterials();
        // Submeshes beyond the end of the material list, or with a null material, are not drawn.
        for (size_t i = 0; i < mesh->subMeshCount() && i < mats.size(); ++i) {
            Material* m = mats[i].get();
            if (!m) continue;
            if (m->renderMode != RenderMode::Opaque) {
                // Measured to the centre of the whole mesh, so the submeshes of one renderer share
                // a distance and are not sorted among themselves.
                transparent_.push_back({r, i, Math::Distance(center, camPos)});
                continue;
            }
            DrawMesh(*r, i, *m);
        }
    }
    // The last material drawn may have been double-sided and left culling off.
    glEnable(GL_CULL_FACE);
}

// Expects the mesh to be bound and SetFrameUniforms to have run for this camera. It sends the
// per-object values and draws one submesh.
void RenderSystem::DrawMesh(MeshRenderer& renderer, size_t slot, Material& material) {
    const LitProgram& p = material.shader().kind() == ShaderKind::Lit ? *litProgram_ : *unlitProgram_;
    if (!p.program) return;
    // The bound program is tracked to skip needless switches, which holds only while each pass
    // that runs before or between mesh passes keeps currentProgram_ up to date.
    if (p.program != currentProgram_) {
        glUseProgram(p.program);
        currentProgram_ = p.program;
    }
    const Matrix4& model = renderer.transform().localToWorldMatrix();
    // Plain model scaling would tilt normals. With scale (2, 1, 1) a slope along (1, -1, 0)
    // becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles. A
    // zero scale on an axis has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Color base = material.GetColor("_BaseColor");
    glUniform4f(p.baseColor, base.r, base.g, base.b, base.a);
    glUniform1f(p.metallic, material.GetFloat("_Metallic"));
    glUniform1f(p.smoothness, material.GetFloat("_Smoothness"));
    // Zero is sent explicitly without the keyword, as the uniform would otherwise keep the glow of
    // the previous material.
    if (material.IsKeywordEnabled("_EMISSION"))
        SetColor3(p.emission, material.GetColor("_EmissionColor"));
    else
        glUniform3f(p.emission, 0, 0, 0);
    glUniform1f(p.shadowOn, shadowsThisCamera_ && renderer.receiveShadows ? 1.0f : 0.0f);
    // A missing texture is replaced by white, so the shader can sample in every case and the base
    // colour comes through unchanged.
    TexturePtr tex = material.mainTexture();
    (tex ? tex : Texture::White())->Bind(kMainTexUnit);
    ApplyBlend(material);
    renderer.mesh()->DrawSubmesh(slot);
    ++stats_.drawCalls;
    stats_.triangles += int(renderer.mesh()->submeshTriangleCount(slot));
}

// ---- particles and trails ------------------------------------------------------------------

void RenderSystem::AppendParticleQuads(const Camera& camera, const ParticleSystem& system) {
    // Turns each particle into four vertices at the end of particleVertices_. The quads face the
    // camera by using its right and up axes, so this has to be repeated for every camera.
    const Transform& camT = camera.transform();
    const Vector3 camRight = camT.right(), camUp = camT.up(), camPos = camT.position();
    const Matrix4& toWorld = system.transform().localToWorldMatrix();
    // Particles simulated in the system's own space are moved to world space here; the others
    // already are there.
    const bool local = !system.worldSpace();
    const bool stretch = system.renderer.renderMode == ParticleSystemRenderMode::Stretch;
    for (const Particle& p : system.particles()) {
        const Vector3 pos = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        const float half = system.CurrentSize(p) * 0.5f;
        const Color c = system.CurrentColor(p);
        Vector3 right = camRight * half, up = camUp * half;
        if (stretch) {
            // The w of 0 applies rotation and scale but leaves out the translation, which has no
            // meaning for a velocity.
            const Vector3 vel = local ? Vector3(toWorld * Vector4(p.velocity, 0.0f)) : p.velocity;
            const float speed = glm::length(vel);
            // Below this speed there is no usable direction and the division would blow up, so the
            // particle stays an ordinary square.
            if (speed > 1e-4f) {
                const Vector3 axis = vel / speed;
                // At right angles to both the motion and the line to the camera, so the streak
                // turns its broad side to the viewer.
                const Vector3 side = Math::Normalize(glm::cross(axis, camPos - pos));
                const float length =
                    half * 2.0f * system.renderer.lengthScale + speed * system.renderer.velocityScale;
                right = side * half;
                // Half the length to each side of the centre. Size 0.2, length scale 2, velocity
                // scale 0.1 and speed 10 give 0.4 + 1 = 1.4 in all, so 0.7 each way.
                up = axis * (length * 0.5f);
            }
        }
        // The corners run around the quad, which the index pattern in DrawParticleVertices depends
        // on.
        const Vector3 corners[4] = {pos - right - up, pos + right - up, pos + right + up, pos - right + up};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            ParticleVertex v{
                {corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {c.r, c.g, c.b, c.a}};
            particleVertices_.push_back(v);
        }
    }
}

// Uploads and draws what has been gathered in particleVertices_, as one triangle strip or as
// separate quads, then empties it for the next batch. An empty batch costs no draw call.
void RenderSystem::DrawParticleVertices(const Material& material, const Matrix4& viewProj, bool strip) {
    if (particleVertices_.empty()) return;
    // Also needed for the index upload below, which binds its buffer into this vertex array.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Fresh storage for each batch lets the driver avoid waiting for an earlier draw that still
    // reads the old data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(ParticleVertex)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    const ParticleProgram& p = programs_.particle;
    // currentProgram_ is not updated here, so within a camera no mesh pass may follow the trails
    // and particles; the next camera's SetFrameUniforms sets it anew.
    glUseProgram(p.program);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(p.mainTex, kMainTexUnit);
    const Color tint = material.GetColor("_BaseColor");
    glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
    TexturePtr tex = material.mainTexture();
    (tex ? tex : Texture::White())->Bind(kMainTexUnit);
    ApplyBlend(material);
    if (material.renderMode == RenderMode::Opaque) glDepthMask(GL_TRUE);
    // Must follow ApplyBlend, which may turn culling on; quads and ribbons are meant to be seen
    // from both sides.
    glDisable(GL_CULL_FACE);
    if (strip) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(particleVertices_.size()));
    } else {
        const size_t quads = particleVertices_.size() / 4;
        if (quads > particleIndexQuads_) {
            // Grows to the largest batch seen, then stays.
            particleIndexQuads_ = std::max(quads, particleIndexQuads_ * 2);
            // The pattern is the same for any batch, so the whole buffer is filled once per growth
            // and reused. Needing 300 quads with room for 256 grows it to 512, while needing 1000
            // grows it to exactly 1000.
            particleIndices_.resize(particleIndexQuads_ * 6);
            for (size_t q = 0; q < particleIndexQuads_; ++q) {
                const uint32_t b = uint32_t(q * 4);
                // Two triangles share the diagonal from the first to the third corner; the second
                // quad gets 4, 5, 6, 4, 6, 7.
                const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::copy(idx, idx + 6, particleIndices_.begin() + long(q * 6));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(particleIndices_.size() * sizeof(uint32_t)),
                         particleIndices_.data(), GL_STATIC_DRAW);
        }
        // Draws only this batch's indices, though the buffer may hold more.
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    }
    ++stats_.drawCalls;
    particleVertices_.clear();
}

// One draw per system, in enabling order and without sorting the systems or their particles by
// distance.
void RenderSystem::DrawParticles(const Camera& camera, const Matrix4& viewProj) {
    for (ParticleSystem* ps : RenderRegistry::Get().particleSystems.items()) {
        if (!ps->renderer.enabled || ps->particles().empty() || !camera.ShowsLayer(ps->gameObject().layer()))
            continue;
        stats_.particles += ps->particleCount();
        AppendParticleQuads(camera, *ps);
        const MaterialPtr& m = ps->renderer.material ? ps->renderer.material : DefaultParticleMaterial();
        DrawParticleVertices(*m, viewProj, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Builds each trail as a ribbon that faces the camera, two vertices per point, and draws it as its
// own strip. Five laid points on an emitting trail make six points, 12 vertices and 10 triangles.
void RenderSystem::DrawTrails(const Camera& camera, const Matrix4& viewProj) {
    const Vector3 camPos = camera.transform().position();
    for (TrailRenderer* trail : RenderRegistry::Get().trails.items()) {
        if (!camera.ShowsLayer(trail->gameObject().layer())) continue;
        const int laid = trail->positionCount();
        const bool head = trail->emitting;
        // While emitting, the object's present position is added as the newest point, so the
        // ribbon reaches it between two laid points. Fewer than two points have no direction and
        // are skipped.
        const int n = laid + (head ? 1 : 0);
        if (n < 2) continue;
        ++stats_.trails;
        const Vector3 headPos = trail->transform().position();
        auto pointAt = [&](int i) { return i < laid ? trail->GetPosition(i) : headPos; };
        auto ageAt = [&](int i) { return i < laid ? trail->GetPoint(i).age : 0.0f; };
        for (int i = 0; i < n; ++i) {
            const Vector3 p = pointAt(i);
            // The direction runs from the previous point to the next one, which smooths bends. At
            // either end the index is clamped, so only the one neighbour counts.
            const Vector3 tangent =
                Math::Normalize(pointAt(std::min(i + 1, n - 1)) - pointAt(std::max(i - 1, 0)));
            Vector3 side = Math::Normalize(glm::cross(tangent, camPos - p));
            // Position 0 is the oldest; the gradient and width run from the head (0) to the tail (1).
            const float t = trail->time > 0.0f ? Math::Clamp01(ageAt(i) / trail->time) : 1.0f;
            // Half the width goes to each side. An age of 0.5 on a trail lasting 2 gives t = 0.25;
            // a trail time of 0 puts every point at the tail value.
            side *= trail->WidthAt(t) * 0.5f;
            const Color c = trail->colorGradient.Evaluate(t);
            // Runs from 0 at the oldest point to 1 at the newest, the opposite way to t. With n at
            // least 2 the divisor is never zero.
            const float v = float(i) / float(n - 1);
            // Left and right edges alternate, which is the order a triangle strip needs.
            particleVertices_.push_back(
                {{p.x - side.x, p.y - side.y, p.z - side.z}, {0, v}, {c.r, c.g, c.b, c.a}});
            particleVertices_.push_back(
                {{p.x + side.x, p.y + side.y, p.z + side.z}, {1, v}, {c.r, c.g, c.b, c.a}});
        }
        const MaterialPtr& m = trail->sharedMaterial() ? trail->sharedMaterials()[0] : DefaultTrailMaterial();
        DrawParticleVertices(*m, viewProj, true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// ---- post-processing -----------------------------------------------------------------------

void RenderSystem::PostProcessInto(Camera& camera, uint32_t out, int width, int height) {
    // What the post pass reads of the camera's last frame, so a frame drawn again for a read-back
    // comes out the same (motion blur included).
    postCamera_ = &camera;
    // Must be copied before PostProcess runs, as that replaces these fields with the current
    // frame's values.
    postCameraBefore_ = {camera.previousViewProjection, camera.previousPosition, camera.previousRotation,
                         camera.hasPreviousViewProjection};
    // Without edge smoothing the post pass goes straight into the window, sampling a smaller
    // scene with bilinear filtering as the scale-up. On a software renderer each pass into
    // another target is a batch that all its threads start and finish together; a separate
    // scale-up made it four batches a frame instead of two.
    if ((scene_.width == width && scene_.height == height) || !QualitySettings::current().antiAliasing) {
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glViewport(0, 0, width, height);
        PostProcess(camera);
        return;
    }
    // Edge smoothing is done at the scene's own size and then scaled up: it costs the scene's
    // pixels, not the window's.
    EnsureTarget(post_, scene_.width, scene_.height, false);
    glBindFramebuffer(GL_FRAMEBUFFER, post_.fbo);
    glViewport(0, 0, scene_.width, scene_.height);
    PostProcess(camera);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, post_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    // Scales the smoothed picture up to the output size with linear filtering; it covers the whole
    // output, so no clear is needed.
    glBlitFramebuffer(0, 0, scene_.width, scene_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, out);
}

// Draws the scene texture through the effect program into the framebuffer the caller has bound,
// then stores this frame's view as the camera's history for the next one.
void RenderSystem::PostProcess(Camera& camera) {
    float blur = 0.0f, vignette = 0.0f, smooth = 0.4f;
    Color vignetteColor(0, 0, 0, 1);
    PostProcessVolume* volume = camera.allowPostProcessing ? PostProcessVolume::ActiveVolume() : nullptr;
    if (volume) {
        // The weight scales the strength of both effects: intensity 0.5 at weight 0.5 blurs with
        // 0.25. Smoothness and colour are taken unscaled.
        const float w = Math::Clamp01(volume->weight);
        if (MotionBlur* mb = volume->profile->TryGet<MotionBlur>(); mb && mb->active)
            blur = Math::Clamp01(mb->intensity) * w;
        if (Vignette* v = volume->profile->TryGet<Vignette>(); v && v->active) {
            vignette = Math::Clamp01(v->intensity) * w;
            smooth = Math::Clamp(v->smoothness, 0.01f, 1.0f);
            vignetteColor = v->color;
        }
    }
    // A cut (respawn, finish shot) is not motion: blurring across it smears the whole frame.
    const Vector3 camPos = camera.transform().position();
    const bool cut = Math::Distance(camPos, camera.previousPosition) > kCutDistance ||
                     Math::Angle(camera.transform().rotation(), camera.previousRotation) > kCutAngle;
    // A camera's first frame has no earlier matrix to compare with, so it is drawn without blur
    // too.
    if (!camera.hasPreviousViewProjection || cut) blur = 0.0f;
    stats_.motionBlur = blur > 0.0f;
    // Effects with strength 0 select a variant without them, so they cost nothing per pixel.
    const PostProgram& p =
        programs_.Post(blur > 0.0f, QualitySettings::current().antiAliasing, vignette > 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(p.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene_.depth);
    glUniform1i(p.scene, 0);
    glUniform1i(p.depth, 1);
    // With the depth texture the inverse gives a pixel's world position, and last frame's matrix
    // tells where that point was on the screen then. The difference is the motion to blur along,
    // so moving objects add none of their own.
    glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(currentViewProj_)));
    glUniformMatrix4fv(p.prevViewProj, 1, GL_FALSE, glm::value_ptr(camera.previousViewProjection));
    glUniform1f(p.blurAmount, blur);
    glUniform1i(p.blurSamples, std::max(QualitySettings::current().motionBlurSamples, 2));
    glUniform1f(p.vignetteIntensity, vignette);
    glUniform1f(p.vignetteSmoothness, smooth);
    SetColor3(p.vignetteColor, vignetteColor);
    // The size of one scene pixel in texture coordinates, taken from the scene and not from the
    // window.
    glUniform2f(p.texel, 1.0f / float(scene_.width), 1.0f / float(scene_.height));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Stored only after the old values have been used, and also when blur is off, so that blur can
    // start on the next frame with valid history.
    camera.previousViewProjection = currentViewProj_;
    camera.previousPosition = camPos;
    camera.previousRotation = camera.transform().rotation();
    camera.hasPreviousViewProjection = true;
    glEnable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
}

// Blocks until the GPU has carried out all commands so far, and does nothing without the original
// context.
void RenderSystem::Finish() {
    if (generation_ && generation_ == RenderSurface::contextGeneration()) glFinish();
}

// Takes effect with the next Render, and nothing here turns it off again.
void RenderSystem::KeepFrames() {
    keepFrames_ = true;
}

// Returns the last frame as tightly packed RGBA, top row first. It gives false, with the outputs
// untouched, if nothing has been rendered yet, the context has changed or no copy could be made.
bool RenderSystem::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!rendered_ || generation_ != RenderSurface::contextGeneration()) return false;
    if (!hasFrame_) {
        // The last frame went straight to the window: draw it again, as it was, into a kept copy,
        // and keep one from now on.
        KeepFrames();
        if (Camera* camera = postCamera_.Get()) {
            // The last frame replaced the history with its own view. Left like that, the repeat
            // would find no motion and come out without blur.
            camera->previousViewProjection = postCameraBefore_.viewProjection;
            camera->previousPosition = postCameraBefore_.position;
            camera->previousRotation = postCameraBefore_.rotation;
            camera->hasPreviousViewProjection = postCameraBefore_.valid;
        }
        // Goes through the whole frame, so it also restarts the statistics and presents to the
        // window again.
        Render();
    }
    if (!hasFrame_ || !final_.fbo) return false;
    width = final_.width;
    height = final_.height;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t row = size_t(width) * 4;
    // GL delivers the bottom row first, so rows are swapped from the outside in. With height 5
    // rows 0 and 4 and rows 1 and 3 trade places, and the middle row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + long(y * row), rgba.begin() + long((y + 1) * row),
                         rgba.begin() + long((height - 1 - y) * row));
    return true;
}

}  // namespace Engine
