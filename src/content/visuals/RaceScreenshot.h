#pragma once
// A PNG of the race at a moment of game time, rendered offscreen (no display needed): the race
// is played on its own runtime (RaceRun) without drawing, and only the frame at `seconds` goes
// through the GL renderer.

#include "content/visuals/RaceRun.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content::Visuals {

struct RaceScreenshotOptions : RaceRunOptions {
    RaceScreenshotOptions() { quality = 2; }
};

struct RaceScreenshotResult {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};

// Renders and returns the frame; also writes it to `path` when `path` is not empty.
RaceScreenshotResult CaptureRaceFrame(const std::string& path, double seconds,
                                      const RaceScreenshotOptions& options = {});

// The same, true when the PNG was written.
bool RenderRaceScreenshot(const std::string& path, double seconds, const RaceScreenshotOptions& options = {});

}  // namespace Content::Visuals
