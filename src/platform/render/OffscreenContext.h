#pragma once
// A GL 3.3 core context with no display: SDL's "offscreen" video driver (EGL on Mesa's
// llvmpipe). Used by the rendering tests, `--screenshot` and the benchmarks.

#include "platform/render/RenderSurface.h"

#include <memory>

namespace Engine {

enum class GraphicsApi { OpenGL33, GLES30 };

class OffscreenContext final : public RenderSurface {
public:
    // nullptr (and a log line saying why) when no offscreen GL context can be made. GLES 3.0
    // is there to check, on the desktop, that the shaders stay within what phones accept.
    static std::unique_ptr<OffscreenContext> Create(int width, int height,
                                                    GraphicsApi api = GraphicsApi::OpenGL33);
    ~OffscreenContext() override;

    int drawableWidth() const override { return width_; }
    int drawableHeight() const override { return height_; }
    void Present() override;
    void Resize(int width, int height);

private:
    OffscreenContext() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0;
    int height_ = 0;
    bool ownsVideo_ = false;
};

}  // namespace Engine
