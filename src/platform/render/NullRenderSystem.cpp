/*
 * Computes per-frame statistics and camera state without drawing. Render resets the stats, derives
 * the scaled render size, then visits the registered cameras and adds up what each one shows.
 * Visibility is decided by layer alone, with no test against the view volume. The totals are per
 * camera, so an object shown by two cameras counts twice.
 */
#include "platform/render/NullRenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/ScalableBufferManager.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

NullRenderSystem::NullRenderSystem(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // Current() returns a shared record, so these names are visible outside this object.
    GraphicsDeviceInfo& info = GraphicsDeviceInfo::Current();
    info.deviceName = "Null renderer";
    info.version = "none";
}

void NullRenderSystem::SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void NullRenderSystem::Render() {
    const RenderRegistry& reg = RenderRegistry::Get();
    const QualityLevel& quality = QualitySettings::current();
    stats_ = RenderStats{};
    // A width of 1280 at render scale 0.75 and width factor 0.5 gives 480; the result never drops
    // below 1.
    stats_.renderWidth = std::max(
        1, int(std::lround(width_ * quality.renderScale * ScalableBufferManager::widthScaleFactor())));
    stats_.renderHeight = std::max(
        1, int(std::lround(height_ * quality.renderScale * ScalableBufferManager::heightScaleFactor())));
    for (Camera* cam : reg.cameras.items()) {
        ++stats_.cameras;
        const float w = cam->targetTexture ? float(cam->targetTexture->width()) : float(width_);
        const float h = cam->targetTexture ? float(cam->targetTexture->height()) : float(height_);
        // For 1280 by 720 and a rect of half width and full height, this is 640 / 720, about 0.89.
        // The floor of 1 prevents division by zero.
        cam->SetAspect(std::max(w * cam->rect.width, 1.0f) / std::max(h * cam->rect.height, 1.0f));
        // Must follow SetAspect, since the projection uses the new aspect.
        cam->previousViewProjection = cam->projectionMatrix(cam->aspect()) * cam->worldToCameraMatrix();
        cam->hasPreviousViewProjection = true;
        for (MeshRenderer* r : reg.meshRenderers.items())
            if (cam->ShowsLayer(r->gameObject().layer()) && r->mesh()) ++stats_.meshRenderers;
        // Adds individual particles, not systems.
        for (ParticleSystem* ps : reg.particleSystems.items())
            if (cam->ShowsLayer(ps->gameObject().layer())) stats_.particles += ps->particleCount();
        for (TrailRenderer* t : reg.trails.items())
            if (cam->ShowsLayer(t->gameObject().layer()) && t->positionCount() > 0) ++stats_.trails;
    }
    stats_.shadows = quality.shadows;
    ++frames_;
}

}  // namespace Engine
