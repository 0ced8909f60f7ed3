// Writes the screenshots of each world's obstacles in a race (docs/screenshots/obstacles) when
// VX_OBSTACLE_SHOTS_DIR names a folder. For judging the obstacles' look; skipped in normal runs.

#include "content/track/TrackData.h"
#include "content/visuals/RaceRun.h"
#include "content/visuals/RaceScreenshot.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/render/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using TorvaneArcadeRacing::Singletons::ReferenceHolder;

struct Shot {
    const char* world;
    const char* model;  // the first obstacle of this model (and kind, when given) is framed
    float before;       // metres short of it when the frame is taken
    const char* kind = nullptr;
};

// The moment the player's car, driven by the AI, is `before` metres short of the obstacle.
double MomentBefore(const Content::Visuals::RaceRunOptions& options, float along) {
    Content::Visuals::RaceRun run(options, nullptr);
    while (run.time() < 200.0) {
        run.StepFrame();
        const auto* registry = ReferenceHolder::Instance();
        const auto* car = registry ? registry->playerSphereController.Get() : nullptr;
        if (car && car->MySplineTracker && car->MySplineTracker->CurrentDistanceCovered() >= along) return run.time();
    }
    return -1.0;
}

TEST(ObstacleScreenshotSheet, WritesPngsWhenAsked) {
    const char* dir = std::getenv("VX_OBSTACLE_SHOTS_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set VX_OBSTACLE_SHOTS_DIR to write the obstacle screenshots";
    const Shot shots[] = {{"ToyHouse", "toyHammer", 24.0f},  {"Metaverse", "neonGate", 20.0f},
                          {"Sky", "windmill", 34.0f},        {"Port", "container", 26.0f},
                          {"Chocolate", "spinningTop", 18.0f}, {"Desert", "boulder", 22.0f},
                          {"Space", "satellite", 16.0f}};
    for (const Shot& shot : shots) {
        const auto file = std::filesystem::path(VX_SOURCE_ASSETS) / "tracks" / shot.world / "Track_1.json";
        const auto track = TorvaneArcadeRacing::Content::LoadTrackData(file);
        ASSERT_TRUE(track.ok()) << file;
        float along = -1.0f;
        for (const auto& o : track.track->obstacles)
            if (o.model == shot.model && (!shot.kind || TorvaneArcadeRacing::Content::KindName(o.kind) == shot.kind)) {
                along = o.along;
                break;
            }
        ASSERT_GE(along, 0.0f) << shot.world << " has no " << shot.model;
        Content::Visuals::RaceScreenshotOptions options;
        options.width = 800;
        options.height = 450;
        options.trackFile = file;
        options.theme = shot.world;
        options.aiDriver = true;
        const double at = MomentBefore(options, along - shot.before);
        ASSERT_GT(at, 0.0) << shot.world;
        auto frame = Content::Visuals::CaptureRaceFrame("", at, options);
        ASSERT_TRUE(frame.ok) << shot.world << ": " << frame.error;
        const auto path = std::filesystem::path(dir) / (std::string(shot.world) + ".png");
        EXPECT_TRUE(Engine::ImageFile::WritePng(path.string(), frame.width, frame.height, frame.rgba)) << path;
        std::printf("%s at %.2f s: %ju bytes\n", path.c_str(), at, uintmax_t(std::filesystem::file_size(path)));
    }
}

}  // namespace
