/*
 * Collects frame times in a fixed ring and adds up draw calls and triangles, then works out the
 * mean, the 99th percentile and the worst time from a sorted copy. Only the times are limited to
 * the ring; the frame count and the two totals run over all frames since the last Clear.
 */
#include "platform/time/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Engine {

FrameStats::FrameStats(size_t capacity) {
    times_.reserve(std::max<size_t>(capacity, 1));
}

void FrameStats::Record(double seconds, int drawCalls, int triangles) {
    const float ms = float(std::max(seconds, 0.0) * 1000.0);
    // The reserved capacity is the ring's length. Once it is full, next_ points at the oldest
    // time.
    if (times_.size() < times_.capacity()) {
        times_.push_back(ms);
    } else {
        times_[next_] = ms;
        next_ = (next_ + 1) % times_.size();
    }
    ++frames_;
    drawCalls_ += double(std::max(drawCalls, 0));
    triangles_ += double(std::max(triangles, 0));
}

void FrameStats::Clear() {
    times_.clear();
    next_ = 0;
    frames_ = 0;
    drawCalls_ = 0.0;
    triangles_ = 0.0;
}

FrameStatsSummary FrameStats::Summarize() const {
    FrameStatsSummary s;
    s.frames = frames_;
    if (times_.empty()) return s;
    std::vector<float> sorted(times_);
    std::sort(sorted.begin(), sorted.end());
    s.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
    // Nearest rank: the smallest time that at least 99% of the frames do not exceed.
    const size_t rank = size_t(std::ceil(0.99 * double(sorted.size())));
    // For 150 times the rank is ceil(148.5) = 149, which is index 148.
    s.p99Ms = sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    s.worstMs = sorted.back();
    s.drawCallsPerFrame = drawCalls_ / double(frames_);
    s.trianglesPerFrame = triangles_ / double(frames_);
    return s;
}

std::string FrameStats::Format(const FrameStatsSummary& s) {
    return fmt::format(
        "Frame stats: {} frames, mean {:.2f} ms, 99th percentile {:.2f} ms, worst {:.2f} ms, "
        "{:.0f} draw calls and {:.0f} triangles a frame",
        s.frames, s.meanMs, s.p99Ms, s.worstMs, s.drawCallsPerFrame, s.trianglesPerFrame);
}

}  // namespace Engine
