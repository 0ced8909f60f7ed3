#pragma once
// PNG of the last frame the GL renderer presented.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Screenshot {
public:
    // False (and a log line) without a GL renderer, before its first frame, or when the file
    // cannot be written.
    static bool SavePNG(const std::string& path);
    // The same frame in memory, RGBA8 top row first.
    static bool Capture(std::vector<uint8_t>& rgba, int& width, int& height);
};

}  // namespace Engine
