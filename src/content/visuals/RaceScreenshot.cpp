#include "content/visuals/RaceScreenshot.h"

#include "platform/log/Log.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

#include <algorithm>

namespace Content::Visuals {

namespace {

// The quality level is process-wide; the shot leaves it as it found it.
class QualityScope {
public:
    QualityScope() : before_(Engine::QualitySettings::GetQualityLevel()) {}
    ~QualityScope() { Engine::QualitySettings::SetQualityLevel(before_); }

private:
    int before_;
};

}  // namespace

RaceScreenshotResult CaptureRaceFrame(const std::string& path, double seconds,
                                      const RaceScreenshotOptions& options) {
    RaceScreenshotResult result;
    auto context = Engine::OffscreenContext::Create(options.width, options.height);
    if (!context) {
        result.error = "no offscreen GL context";
        Engine::Log::Error("screenshot: " + result.error);
        return result;
    }
    QualityScope keepQuality;
    Engine::RenderSystem renderer(*context);
    if (!renderer.ready()) {
        result.error = "the renderer's shaders did not build";
        return result;
    }
    renderer.KeepFrames();  // the frame it draws is read back
    {
        // Only the last frame is drawn: the simulation (particles and trails included) does
        // not depend on the renderer, and software-rasterised frames are the slow part.
        RaceRun run(options, nullptr);
        run.StepFrame();
        if (!run.HasTrack()) {
            result.error = "the track could not be loaded";
            return result;
        }
        run.Advance(std::max(seconds, RaceRun::kFrame));
        renderer.RenderFrame();
        renderer.Finish();
        result.ok = renderer.ReadFrame(result.rgba, result.width, result.height);
        if (result.ok && !path.empty() && !Engine::Screenshot::SavePNG(path)) {
            result.ok = false;
            result.error = "cannot write " + path;
        }
    }
    return result;
}

bool RenderRaceScreenshot(const std::string& path, double seconds, const RaceScreenshotOptions& options) {
    const RaceScreenshotResult r = CaptureRaceFrame(path, seconds, options);
    if (!r.ok) Engine::Log::Error("screenshot failed: " + r.error);
    return r.ok && !path.empty();
}

}  // namespace Content::Visuals
