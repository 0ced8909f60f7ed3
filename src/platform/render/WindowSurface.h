#pragma once
// The game window as the renderer's surface. Make it right after the window opens and hand it
// to RenderSystem (which then owns it), so it goes before the window and its context do.
//
// Present does nothing: the frame loop's owner (EngineHost) presents the window once per frame,
// after every system has drawn, and a second swap would show an undefined buffer.

#include "platform/render/RenderSurface.h"

namespace Engine {

class Window;

class WindowSurface final : public RenderSurface {
public:
    explicit WindowSurface(Window& window);
    ~WindowSurface() override;
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    int drawableWidth() const override;
    int drawableHeight() const override;
    void Present() override {}

private:
    Window& window_;
};

}  // namespace Engine
