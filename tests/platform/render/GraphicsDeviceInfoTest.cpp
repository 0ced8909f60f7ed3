// Software rasterisers are known by their GL_RENDERER strings, as Mesa reports them.

#include <gtest/gtest.h>

#include "platform/render/GraphicsDeviceInfo.h"

// Near misses matter most here. The AMD string contains "LLVM" and the Intel one "Mesa", so
// neither word alone may count as software, while "llvmpipe" must match in either letter case. An
// empty name counts as hardware.
TEST(GraphicsDeviceInfo, MesaSoftwareRenderersAreToldFromHardware) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(Engine::IsSoftwareRenderer(c.renderer), c.software);
    }
}
