#pragma once
// What a run's frames cost, for `--stats`: each frame's wall time with what it drew, summed up
// when the run ends (frames, mean and 99th-percentile frame time, draw calls and triangles per
// frame). The frame times go into storage reserved up front, so recording allocates nothing in a
// steady frame; past that many frames the oldest are overwritten, and the summary covers the rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct FrameStatsSummary {
    uint64_t frames = 0;
    double meanMs = 0.0;
    double p99Ms = 0.0;  // the frame time 99 frames in 100 stay within
    double worstMs = 0.0;
    double drawCallsPerFrame = 0.0;
    double trianglesPerFrame = 0.0;
};

class FrameStats {
public:
    // About ten minutes at 60 frames per second.
    static constexpr size_t kDefaultCapacity = 36000;

    explicit FrameStats(size_t capacity = kDefaultCapacity);

    void Record(double seconds, int drawCalls, int triangles);
    FrameStatsSummary Summarize() const;
    // Forgets the frames so far and keeps the storage.
    void Clear();
    // One line for the log: "Frame stats: 600 frames, mean 16.70 ms, 99th percentile 18.10 ms, ..."
    static std::string Format(const FrameStatsSummary& summary);

private:
    std::vector<float> times_;  // milliseconds, a ring once full
    size_t next_ = 0;
    uint64_t frames_ = 0;
    double drawCalls_ = 0.0;
    double triangles_ = 0.0;
};

}  // namespace Engine
