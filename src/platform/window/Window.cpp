/*
 * Owns one SDL window together with its OpenGL 3.3 core context and its share of SDL's video
 * subsystem. Open builds these in a fixed order, video driver, window, context, since each step
 * needs the one before. Each step records what it made in a member at once, so when a later step
 * fails the destructor can release exactly that much. Sizes come either from the caller or from
 * the shape's default fitted to the display, and the later setters change the live window and keep
 * the stored flags in step.
 */
#include "platform/window/Window.h"

#include "platform/log/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Engine {
namespace {

SDL_Window* AsSdl(void* window) {
    return static_cast<SDL_Window*>(window);
}

// A variable that is set but empty counts as not set.
bool HasValue(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// glGetString can return null, for instance when no context is current; the "?" keeps that out of
// the log formatting.
const char* GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "?";
}

// SDL reads these attributes while creating the window and the context, so they have to be set
// before SDL_CreateWindow; later changes would not affect an existing window.
void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

bool Window::IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// Shrinks to 90% of the tighter limit and never enlarges, as the scale is capped at 1. Portrait on
// a 1920x1040 area gives 0.9 * 1040 / 960 = 0.975, so 540x960 becomes 526x936. A limit of zero or
// less in either direction leaves the full default.
void Window::DefaultSize(WindowShape shape, int maxWidth, int maxHeight, int& width, int& height) {
    width = shape == WindowShape::Portrait ? 540 : 1280;
    height = shape == WindowShape::Portrait ? 960 : 720;
    if (maxWidth <= 0 || maxHeight <= 0) return;
    // Leave room for the panels and the title bar, and keep the 9:16 or 16:9 shape exact enough.
    double scale = std::min({1.0, 0.9 * maxWidth / width, 0.9 * maxHeight / height});
    // Halving, rounding and doubling gives even sizes, here 263.25 to 263 to 526. The floor of 16
    // keeps a tiny area from producing a size of zero.
    width = std::max(16, static_cast<int>(std::lround(width * scale / 2.0)) * 2);
    height = std::max(16, static_cast<int>(std::lround(height * scale / 2.0)) * 2);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, WindowOpenError& error) {
    error = {};
    // The constructor is private, so make_unique cannot be used. From here on the unique_ptr
    // cleans up on every early return.
    std::unique_ptr<Window> window(new Window());
    window->shape_ = options.shape;
    window->fullscreen_ = options.fullscreen;
    if (!window->InitVideo(options, error) || !window->CreateSdlWindow(options, error) ||
        !window->CreateContext(error))
        return nullptr;  // the destructor releases whatever was made
    // The swap interval belongs to the current GL context, so this has to follow CreateContext.
    window->SetVsync(options.vsync);
    Log::Info(fmt::format("Window {}x{} ({}x{} pixels) on {}, {}, vsync {}", window->width(),
                          window->height(), window->drawableWidth(), window->drawableHeight(),
                          window->driver_, window->fullscreen_ ? "desktop fullscreen" : "windowed",
                          window->vsyncActive_ ? "on" : "off"));
    return window;
}

// Wayland first, then X11, each only when its display is named: probing an absent one costs
// time and makes libwayland print its own complaint to the terminal.
std::string Window::DriverPreference(bool allowOffscreen) {
    std::string drivers;
    // Builds SDL's comma-separated list. With both displays present and offscreen allowed the
    // result is "wayland,x11,offscreen"; with none of them it is empty, which InitVideo treats as
    // no display.
    auto add = [&](const char* name) { drivers += drivers.empty() ? name : fmt::format(",{}", name); };
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // wayland-0 is the socket name libwayland tries when WAYLAND_DISPLAY is unset. The error_code
    // overload makes an unreadable folder count as absent instead of throwing.
    if (HasValue("WAYLAND_DISPLAY") ||
        (runtimeDir && *runtimeDir &&
         std::filesystem::exists(std::filesystem::path(runtimeDir) / "wayland-0", error)))
        add("wayland");
    if (HasValue("DISPLAY")) add("x11");
    if (allowOffscreen) add("offscreen");
    return drivers;
}

bool Window::InitVideo(const WindowOptions& options, WindowOpenError& error) {
    // SDL_VIDEODRIVER in the environment still overrides the hint, which is how a tester forces a driver.
    const std::string drivers = DriverPreference(options.allowOffscreen);
    // An empty list is acceptable only when the environment forces a driver itself.
    if (drivers.empty() && !HasValue("SDL_VIDEODRIVER")) {
        error = {WindowError::NoDisplay, "neither WAYLAND_DISPLAY nor DISPLAY is set"};
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, "Braxel: Voltrix");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = {WindowError::NoDisplay, SDL_GetError()};
        return false;
    }
    // Set before the headless check below, so that rejecting the driver still shuts the subsystem
    // down in the destructor.
    ownsVideo_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    driver_ = driver ? driver : "";
    // Checked after the start because an environment override can select a headless driver that
    // the preference list did not contain.
    if (IsHeadlessDriver(driver_) && !options.allowOffscreen) {
        error = {WindowError::NoDisplay,
                 fmt::format("the '{}' video driver shows nothing on screen", driver_)};
        return false;
    }
    return true;
}

bool Window::CreateSdlWindow(const WindowOptions& options, WindowOpenError& error) {
    int width = options.width;
    int height = options.height;
    // One missing dimension discards both: a request for 800x0 gets the default size, not a width
    // of 800.
    if (width <= 0 || height <= 0) {
        int maxWidth = 0, maxHeight = 0;
        UsableDisplayArea(maxWidth, maxHeight);
        DefaultSize(options.shape, maxWidth, maxHeight, width, height);
    }
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        error = {WindowError::CreateFailed, SDL_GetError()};
        return false;
    }
    // Stored before anything else can fail, as the destructor destroys only what window_ holds.
    // The id is what SdlInputSystem compares with the window ids of its events.
    window_ = window;
    id_ = SDL_GetWindowID(window);
    SDL_SetWindowMinimumSize(window, 160, 160);
    return true;
}

bool Window::CreateContext(WindowOpenError& error) {
    SDL_GLContext context = SDL_GL_CreateContext(AsSdl(window_));
    if (!context) {
        error = {WindowError::ContextFailed, fmt::format("no OpenGL 3.3 core context: {}", SDL_GetError())};
        return false;
    }
    // Recorded before the version check, so a context that is too old is deleted as well.
    context_ = context;
    SDL_GL_MakeCurrent(AsSdl(window_), context);
    // epoxy needs a current context to answer. It packs the version as major * 10 + minor, so 3.3
    // is 33 and 4.6 is 46.
    const int version = epoxy_gl_version();
    if (version < 33) {
        error = {WindowError::ContextFailed,
                 fmt::format("OpenGL {}.{} is too old; the game needs 3.3", version / 10, version % 10)};
        return false;
    }
    Log::Info(fmt::format("OpenGL {} on {} ({})", GlString(GL_VERSION), GlString(GL_RENDERER),
                          GlString(GL_VENDOR)));
    return true;
}

// Releases in reverse order of creation: the context, then its window, then the subsystem both
// depend on. Each test covers an Open that stopped early.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(AsSdl(window_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
    int w = 0;
    SDL_GetWindowSize(AsSdl(window_), &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    SDL_GetWindowSize(AsSdl(window_), nullptr, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    SDL_GL_GetDrawableSize(AsSdl(window_), &w, nullptr);
    return w;
}

int Window::drawableHeight() const {
    int h = 0;
    SDL_GL_GetDrawableSize(AsSdl(window_), nullptr, &h);
    return h;
}

void Window::Present() {
    SDL_GL_SwapWindow(AsSdl(window_));
}

// vsyncActive_ records what the driver accepted rather than what was asked for, so a refused
// request leaves it false.
void Window::SetVsync(bool on) {
    if (!on) {
        SDL_GL_SetSwapInterval(0);
        vsyncActive_ = false;
        return;
    }
    vsyncActive_ = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncActive_)
        Log::Warning(fmt::format("Vsync unavailable ({}); pacing frames instead", SDL_GetError()));
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (!window_ || SDL_GetWindowDisplayMode(AsSdl(window_), &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

// Before the window exists this asks about display 0, and a failed display lookup falls back to it
// too. If the bounds are unavailable both sizes stay 0, which DefaultSize reads as no limit.
void Window::UsableDisplayArea(int& width, int& height) const {
    width = height = 0;
    int display = window_ ? SDL_GetWindowDisplayIndex(AsSdl(window_)) : 0;
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) == 0) {
        width = area.w;
        height = area.h;
    }
}

void Window::SetShape(WindowShape shape) {
    shape_ = shape;
    // In fullscreen only the stored shape changes; the window keeps its size.
    if (fullscreen_) return;
    int maxWidth = 0, maxHeight = 0, width = 0, height = 0;
    UsableDisplayArea(maxWidth, maxHeight);
    DefaultSize(shape, maxWidth, maxHeight, width, height);
    SDL_SetWindowSize(AsSdl(window_), width, height);
    // Centred after the resize, so that the new size is the one being centred.
    SDL_SetWindowPosition(AsSdl(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(AsSdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(fmt::format("Cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError()));
        return;
    }
    // Reached only when SDL made the switch, so after a failure the flag still describes the old
    // mode.
    fullscreen_ = on;
}

}  // namespace Engine
