/*
 * Resolves the asset folder and font files, looking at environment variables first and fixed paths
 * after them.
 */
#include "platform/ui/UIAssets.h"

#include <cstdlib>
#include <string>

namespace Engine::UI {

std::filesystem::path AssetsRoot() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("VX_ASSETS_DIR"); dir && *dir) return dir;
    return VX_SOURCE_ASSETS;
}

std::filesystem::path FindFont(const std::string& fileName) {
    std::error_code ec;
    std::filesystem::path candidates[] = {
        std::getenv("VX_FONTS_DIR") ? std::filesystem::path(std::getenv("VX_FONTS_DIR")) / fileName
                                    : std::filesystem::path(),
        std::filesystem::path(VX_BUILD_FONTS) / fileName,
        std::filesystem::path("/usr/share/fonts/opentype/league-spartan") / fileName,
        std::filesystem::path("/usr/share/fonts/opentype/inter") / fileName,
    };
    // The first existing file wins. With the error_code overload, a folder that cannot be read
    // counts as a miss instead of throwing; no match gives an empty path.
    for (const auto& c : candidates)
        if (!c.empty() && std::filesystem::exists(c, ec)) return c;
    return {};
}

}  // namespace Engine::UI
