#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context. libepoxy resolves the GL functions
// on first use, so creating the context here is all the renderer needs before it draws.
//
// The video driver hint prefers Wayland, then X11. SDL would otherwise fall back quietly to its
// offscreen driver when neither is there, and the game would run with nothing on screen; a
// window on the offscreen or dummy driver counts as "no display" unless the caller asks for it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

enum class WindowShape { Landscape, Portrait };

struct WindowOptions {
    std::string title = "Braxel: Voltrix";
    // 0 x 0: the shape's default size, shrunk to fit the display.
    int width = 0;
    int height = 0;
    WindowShape shape = WindowShape::Landscape;
    // The desktop's own resolution: no mode switch, so alt-tab and a crash leave the desktop alone.
    bool fullscreen = false;
    bool vsync = true;
    // Screenshots and rendering tests draw on purpose without a display.
    bool allowOffscreen = false;
    bool hidden = false;
};

enum class WindowError { None, NoDisplay, CreateFailed, ContextFailed };

struct WindowOpenError {
    WindowError kind = WindowError::None;
    std::string detail;  // SDL's own words, for the log
};

class Window {
public:
    // nullptr and `error` filled in when no window can be opened.
    static std::unique_ptr<Window> Open(const WindowOptions& options, WindowOpenError& error);
    ~Window();  // closes the window, its context and the video subsystem
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Window size in screen coordinates, and the framebuffer size in pixels (larger on HiDPI).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    // Shows the finished frame; blocks for the display's refresh while vsync is active.
    void Present();
    // False when the driver refused a swap interval: the frame loop then paces itself.
    bool vsyncActive() const { return vsyncActive_; }
    void SetVsync(bool on);
    // The refresh rate of the display the window is on, in hertz; 0 when the driver does not say.
    int refreshRate() const;

    WindowShape shape() const { return shape_; }
    // Gives a windowed window the default size of `shape`; a fullscreen one keeps the desktop size.
    void SetShape(WindowShape shape);
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);

    uint32_t id() const { return id_; }
    const std::string& videoDriver() const { return driver_; }
    // The SDL_Window, for the platform code that needs it (renderer, screenshots).
    void* nativeHandle() const { return window_; }

    // Drivers that put nothing on a screen.
    static bool IsHeadlessDriver(std::string_view driver);
    // The video drivers to try, in order of preference, given the environment's displays.
    static std::string DriverPreference(bool allowOffscreen);
    // The size a window of `shape` opens with when none is asked for, fitted into `maxWidth` x
    // `maxHeight` (the display's usable area; 0 for no limit) with its aspect kept.
    static void DefaultSize(WindowShape shape, int maxWidth, int maxHeight, int& width, int& height);

private:
    Window() = default;
    bool InitVideo(const WindowOptions& options, WindowOpenError& error);
    bool CreateSdlWindow(const WindowOptions& options, WindowOpenError& error);
    bool CreateContext(WindowOpenError& error);
    void UsableDisplayArea(int& width, int& height) const;

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsVideo_ = false;
    bool vsyncActive_ = false;
    bool fullscreen_ = false;
    WindowShape shape_ = WindowShape::Landscape;
    uint32_t id_ = 0;
    std::string driver_;
};

}  // namespace Engine
