#pragma once
// The headless twin of RenderSystem: the same cameras, renderers, materials and particle
// systems live and simulate (particles and trails advance in their own LateUpdate), but no GL
// is touched. It keeps the cameras' aspect for a virtual screen size and counts what a frame
// would draw, so tests and the simulator see honest state.

#include "platform/render/GraphicsDeviceInfo.h"
#include "platform/scene/Runtime.h"

namespace Engine {

class NullRenderSystem final : public RuntimeSystem {
public:
    // Leaves Device's graphics memory and shader level as they are (its desktop defaults, or
    // what a test set): there is no device to measure.
    explicit NullRenderSystem(int width = 1280, int height = 720);

    void Render() override;
    void SetScreenSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t framesRendered() const { return frames_; }
    const RenderStats& stats() const { return stats_; }

private:
    int width_;
    int height_;
    uint64_t frames_ = 0;
    RenderStats stats_;
};

}  // namespace Engine
