#pragma once
// Where the interface finds its data: assets/ (layouts, art, string table) and the fonts the
// build copied from the system's font packages.

#include <filesystem>
#include <string>

namespace Engine::UI {

// $VX_ASSETS_DIR, else the source tree's assets/.
std::filesystem::path AssetsRoot();
// $VX_FONTS_DIR, else the build folder's fonts/, else the system's font folders.
std::filesystem::path FindFont(const std::string& fileName);

}  // namespace Engine::UI
