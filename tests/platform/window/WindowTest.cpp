/*
 * Checks how a window's default size and video driver are chosen, then opens real windows to see
 * the choice at work. The first two tests run tables of cases through static functions; the others
 * go through `Window::Open`, which returns null and fills in an error when it fails. The
 * environment is shared by the whole process, so tests pin the variables they depend on with
 * `ScopedEnv` before calling in. Tests that open a window, or fail to, also check that SDL's video
 * subsystem is down again afterwards.
 */
#include <gtest/gtest.h>

#include "platform/storage/StorageTestSupport.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Engine;

using StorageTest::ScopedEnv;

TEST(Window, DefaultSizesKeepTheirShapeAndFitTheDisplay) {
    // A maximum of 0 means no limit. On 1366x728, 90% of the height is 655.2, and the 540:960
    // shape then gives a width of 368.55; the expected 368x656 agrees with rounding to the nearest
    // even number. At 1920x1080 the limit of 972 leaves the full height of 960 alone.
    struct Case {
        WindowShape shape;
        int maxW, maxH, w, h;
    };
    const Case cases[] = {
        {WindowShape::Landscape, 0, 0, 1280, 720},       {WindowShape::Portrait, 0, 0, 540, 960},
        {WindowShape::Landscape, 1920, 1080, 1280, 720}, {WindowShape::Portrait, 1920, 1080, 540, 960},
        {WindowShape::Portrait, 1366, 728, 368, 656},  // a laptop: 90% of the usable height
        {WindowShape::Landscape, 1024, 768, 922, 518},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        Window::DefaultSize(c.shape, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.w) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.h) << c.maxW << "x" << c.maxH;
        // With no limit the size is compared with itself, which passes.
        EXPECT_LE(w, c.maxW ? c.maxW : w);
        EXPECT_LE(h, c.maxH ? c.maxH : h);
    }
}

TEST(Window, DriversArePreferredWaylandThenX11AndOnlyWhenNamed) {
    struct Case {
        const char* wayland;
        const char* display;
        bool allowOffscreen;
        const char* expected;
    };
    const Case cases[] = {
        {"wayland-1", ":0", false, "wayland,x11"},
        {nullptr, ":0", false, "x11"},
        {"wayland-1", nullptr, false, "wayland"},
        {nullptr, nullptr, false, ""},
        {"", "", false, ""},  // empty means unset
        {nullptr, nullptr, true, "offscreen"},
        {nullptr, ":0", true, "x11,offscreen"},
    };
    for (const Case& c : cases) {
        // Keeps null (variable unset) apart from "" (set but empty), so both can be tested.
        auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        // Wayland sockets live in this folder, so it is unset to keep the session of the machine
        // running the tests out of the result.
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", std::nullopt);
        ScopedEnv wayland("WAYLAND_DISPLAY", value(c.wayland));
        ScopedEnv x11("DISPLAY", value(c.display));
        EXPECT_EQ(Window::DriverPreference(c.allowOffscreen), c.expected);
    }
}

TEST(Window, WithoutADisplayOpeningFailsAsNoDisplay) {
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv x11("DISPLAY", std::nullopt);
    WindowOpenError error;
    {
        ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
        EXPECT_EQ(Window::Open({}, error), nullptr);
        EXPECT_EQ(error.kind, WindowError::NoDisplay);
        // A failed open must not leave the video subsystem running.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    // SDL's offscreen driver draws nowhere: not a display for play.
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    // Naming the driver in the environment is not enough: the default options do not allow
    // offscreen, so the result is the same as with no display.
    EXPECT_EQ(Window::Open({}, error), nullptr);
    EXPECT_EQ(error.kind, WindowError::NoDisplay);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(Window, OffscreenWhenAskedForGivesACoreContext) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    WindowOptions options;
    options.allowOffscreen = true;
    options.width = 320;
    options.height = 180;
    WindowOpenError error;
    auto window = Window::Open(options, error);
    if (!window) GTEST_SKIP() << "no offscreen GL here: " << error.detail;
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_EQ(window->drawableWidth(), 320);
    EXPECT_EQ(window->drawableHeight(), 180);
    window->Present();
    // Destroying the window is what shuts SDL's video down.
    window.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(Window, OpensResizesAndClosesUnderX) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test runs the suite under xvfb-run)";
    // Wayland is preferred when both are named, so it is hidden here to make X11 the driver under
    // test.
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    WindowOptions options;
    options.shape = WindowShape::Portrait;
    options.vsync = false;
    WindowOpenError error;
    auto window = Window::Open(options, error);
    ASSERT_NE(window, nullptr) << error.detail;
    EXPECT_EQ(window->videoDriver(), "x11");
    EXPECT_GT(window->height(), window->width());
    EXPECT_FALSE(window->vsyncActive());
    for (int i = 0; i < 3; ++i) window->Present();
    window->SetShape(WindowShape::Landscape);
    // Lets SDL take in the resize events before the new size is read.
    SDL_PumpEvents();
    EXPECT_EQ(window->shape(), WindowShape::Landscape);
    EXPECT_GT(window->width(), window->height());
    window.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}
