/*
 * Creates a GL context on a hidden SDL window and tears it down again. Create stores each resource
 * in the object as soon as it exists, so an early return lets the destructor release just what was
 * made. The order is video subsystem, window, context, and the destructor goes the opposite way.
 */
#include "platform/render/OffscreenContext.h"

#include "platform/log/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

namespace Engine {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, GraphicsApi api) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Only pick the driver when nobody opened video before us; a running game window
        // keeps its own driver and we simply add a hidden window to it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // the game window picks its own driver later
        if (failed != 0) {
            Log::Error(fmt::format("Offscreen rendering unavailable: {}", SDL_GetError()));
            return nullptr;
        }
        // Stays false when video was already running, and the destructor then leaves the subsystem
        // to its owner.
        ctx->ownsVideo_ = true;
    }
    const bool es = api == GraphicsApi::GLES30;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Gives GLES 3.0 or GL 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        Log::Error(fmt::format("Offscreen window failed: {}", SDL_GetError()));
        return nullptr;  // the destructor releases the video subsystem
    }
    ctx->window_ = window;
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        Log::Error(
            fmt::format("Offscreen {} context failed: {}", es ? "GLES 3.0" : "GL 3.3 core", SDL_GetError()));
        return nullptr;
    }
    ctx->context_ = gl;
    // The swap interval applies to the current context, so this comes first, and BeginContext also
    // runs with the context current.
    SDL_GL_MakeCurrent(window, gl);
    // Present does not wait for vertical sync.
    SDL_GL_SetSwapInterval(0);
    ctx->width_ = width;
    ctx->height_ = height;
    BeginContext();
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    // EndContext runs while the context still exists; after a failed Create there may be none, and
    // both steps are skipped.
    if (context_) {
        EndContext();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenContext::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// Records the requested size without reading back what SDL applied.
void OffscreenContext::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

}  // namespace Engine
