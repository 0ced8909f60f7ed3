/*
 * Copies the renderer's last presented frame into memory and, for SavePNG, passes that copy to the
 * PNG writer, logging the outcome either way.
 */
#include "platform/render/Screenshot.h"

#include "platform/log/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RenderSystem.h"

#include <fmt/format.h>

namespace Engine {

bool Screenshot::Capture(std::vector<uint8_t>& rgba, int& width, int& height) {
    RenderSystem* rs = RenderSystem::Current();
    // Without a live renderer the null test short-circuits, so the outputs keep the caller's
    // values.
    return rs && rs->ReadFrame(rgba, width, height);
}

bool Screenshot::SavePNG(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!Capture(rgba, w, h)) {
        Log::Error(
            fmt::format("Screenshot '{}' not taken: no rendered frame (is the GL renderer running?)", path));
        return false;
    }
    // The error string lives in the if initializer, so the log line below can still read it.
    if (std::string error; !ImageFile::WritePng(path, w, h, rgba, &error)) {
        Log::Error(fmt::format("Screenshot '{}' could not be written: {}", path, error));
        return false;
    }
    Log::Info(fmt::format("Screenshot saved to {} ({}x{})", path, w, h));
    return true;
}

}  // namespace Engine
