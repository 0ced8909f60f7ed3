#pragma once
// The track files the game ships, in a fixed order, for tests that go through every one.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace VoltrixTests {

// Every assets/tracks/<world>/<track>.json, sorted.
inline std::vector<std::filesystem::path> ShippedTracks() {
    std::vector<std::filesystem::path> files;
    for (const auto& dir : std::filesystem::directory_iterator(std::filesystem::path(VX_SOURCE_ASSETS) / "tracks"))
        if (dir.is_directory())
            for (const auto& f : std::filesystem::directory_iterator(dir.path()))
                if (f.path().extension() == ".json") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
}

// "<world>/<track>", for messages.
inline std::string ShippedTrackName(const std::filesystem::path& p) {
    return p.parent_path().filename().string() + "/" + p.stem().string();
}

}  // namespace VoltrixTests
