#pragma once
// Something drawn over the finished 3D view at full resolution (the UI), before the frame is
// presented and captured. Called with the final framebuffer bound and the viewport set; returns
// the draw calls it made, for the frame's stats.

namespace Engine {

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual int DrawOverlay(int width, int height) = 0;
};

}  // namespace Engine
