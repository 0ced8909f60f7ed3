/*
 * Keeps one process-wide device record, created with its defaults on first use, and classifies
 * renderer names by substring.
 */
#include "platform/render/GraphicsDeviceInfo.h"

#include <algorithm>
#include <cctype>

namespace Engine {

GraphicsDeviceInfo& GraphicsDeviceInfo::Current() {
    static GraphicsDeviceInfo info;
    return info;
}

bool IsSoftwareRenderer(std::string_view rendererName) {
    std::string lower(rendererName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // These names must stay lowercase, because they are searched for in the lowered copy.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
