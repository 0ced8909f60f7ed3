#pragma once
// Where the tests find the fixture and the shipped tracks.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TrackTest {

inline std::filesystem::path AssetsRoot() {
    return VX_SOURCE_ASSETS;
}
inline std::filesystem::path FixturePath() {
    return AssetsRoot().parent_path() / "tests" / "content" / "track" / "fixtures" / "TinyTrack.json";
}
inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

}  // namespace TrackTest
