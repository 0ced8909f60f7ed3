/*
 * Opens a real window on SDL's offscreen driver, renders one frame of a showcase scene into it and
 * reads the pixels back. The driver is chosen through an environment variable, which is changed
 * only while the window opens. Where no such window can be opened, the test is skipped.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/WindowSurface.h"
#include "platform/window/Window.h"

#include <cstdlib>
#include <optional>
#include <string>

using namespace Engine;

namespace {

// The game window's context drives the same renderer as the offscreen one.
TEST(WindowSurface, RendersTheSceneIntoTheGameWindow) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.allowOffscreen = true;
    options.width = 320;
    options.height = 180;
    options.vsync = false;
    WindowOpenError error;
    auto window = Window::Open(options, error);
    // Restored before the skip below, so that a skipped test also leaves the environment as it
    // found it.
    if (saved)
        setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no offscreen window here: " << error.detail;

    {
        // The block ends the runtime first, then the renderer with its surface, while the window
        // is still alive. The generation check after it needs the surface gone.
        RenderSystem renderer(std::make_unique<WindowSurface>(*window));
        ASSERT_TRUE(renderer.ready());
        VirtualClock clock;
        Runtime rt(clock);
        rt.AddSystem(&renderer);
        RenderTest::BuildShowcase(rt);
        rt.StepFrame(1.0 / 60.0);
        window->Present();
        std::vector<uint8_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(Screenshot::Capture(frame, w, h));
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 180);
        EXPECT_GT(RenderTest::DistinctColors(frame), 40u);
    }
    EXPECT_EQ(RenderSurface::contextGeneration(), 0u) << "the surface ends its context generation";
}

}  // namespace
