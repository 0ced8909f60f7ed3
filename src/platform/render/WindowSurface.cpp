/*
 * Calls BeginContext when constructed and EndContext when destroyed, and asks the window for its
 * size on every call.
 */
#include "platform/render/WindowSurface.h"

#include "platform/window/Window.h"

namespace Engine {

WindowSurface::WindowSurface(Window& window) : window_(window) {
    BeginContext();
}
WindowSurface::~WindowSurface() {
    EndContext();
}

int WindowSurface::drawableWidth() const {
    return window_.drawableWidth();
}
int WindowSurface::drawableHeight() const {
    return window_.drawableHeight();
}

}  // namespace Engine
