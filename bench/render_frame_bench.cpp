// Frame cost of the real race: the proving-ground track with its road, scenery and six dressed
// cars, the chase camera following the player down the track at full throttle. GL frames on the
// offscreen context (llvmpipe here) per quality level and screen shape, with the race HUD drawn
// over them as a player sees it, then the CPU cost of the same frame with the null renderer
// (game code, physics, particles and trails).

#include "LoadAverage.h"

#include <benchmark/benchmark.h>

#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;

RaceRunOptions BenchRace(int width, int height, int quality, bool interface = false) {
    RaceRunOptions o;
    o.width = width;
    o.height = height;
    o.quality = quality;
    o.startAt = 0.5;
    o.interface = interface;
    return o;
}

// Into the race: the field strung out ahead, effects and trails running.
constexpr double kWarmUpSeconds = 6.0;
// The lap ends a little after a minute; the measured frames stay well inside it.
constexpr double kRestartAfterSeconds = 45.0;

// A race that lost its field would time an empty track; the smallest field seen is reported.
size_t CarsOnTrack() {
    using TorvaneArcadeRacing::Singletons::GameplayManager;
    const GameplayManager* session = GameplayManager::Instance();
    size_t cars = 0;
    if (session)
        for (const auto& car : session->playersSphereControllers)
            if (car.Get()) ++cars;
    return cars;
}

void BM_RaceFrameGL(benchmark::State& state) {
    const int quality = int(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    auto context = Engine::OffscreenContext::Create(width, height);
    if (!context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const int before = Engine::QualitySettings::GetQualityLevel();
    Engine::RenderSystem renderer(*context);
    {
        auto run = std::make_unique<RaceRun>(BenchRace(width, height, quality, true), &renderer);
        run->Advance(kWarmUpSeconds);
        renderer.Finish();
        size_t fewestCars = CarsOnTrack();
        for (auto _ : state) {
            if (run->time() > kRestartAfterSeconds) {
                state.PauseTiming();
                run.reset();  // one race at a time: a second one would find the grid taken
                run = std::make_unique<RaceRun>(BenchRace(width, height, quality, true), &renderer);
                run->Advance(kWarmUpSeconds);
                fewestCars = std::min(fewestCars, CarsOnTrack());
                state.ResumeTiming();
            }
            run->StepFrame();
            renderer.Finish();
        }
        state.counters["cars"] = double(fewestCars);
        state.counters["triangles"] = double(renderer.stats().triangles);
        state.counters["draws"] = double(renderer.stats().drawCalls);
        state.counters["load"] = LoadAverage();
    }
    Engine::QualitySettings::SetQualityLevel(before);
}
BENCHMARK(BM_RaceFrameGL)
    ->ArgNames({"quality", "w", "h"})
    ->ArgsProduct({{0, 1, 2}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 2}, {540}, {960}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RaceFrameNull(benchmark::State& state) {
    Engine::NullRenderSystem renderer(1280, 720);
    auto run = std::make_unique<RaceRun>(BenchRace(1280, 720, 1), &renderer);
    run->Advance(kWarmUpSeconds);
    size_t fewestCars = CarsOnTrack();
    for (auto _ : state) {
        if (run->time() > kRestartAfterSeconds) {
            state.PauseTiming();
            run.reset();
            run = std::make_unique<RaceRun>(BenchRace(1280, 720, 1), &renderer);
            run->Advance(kWarmUpSeconds);
            fewestCars = std::min(fewestCars, CarsOnTrack());
            state.ResumeTiming();
        }
        run->StepFrame();
    }
    state.counters["cars"] = double(fewestCars);
}
BENCHMARK(BM_RaceFrameNull)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame with the field on the grid, headless: the launcher, the race
// scene with its road and its collision data, the six cars, and the frames until they stand on
// their slots (the grid spawns them as it starts). The race is torn down untimed.
void BM_RaceStartToFirstFrame(benchmark::State& state) {
    constexpr int kMostFrames = 120;
    Engine::NullRenderSystem renderer(1280, 720);
    std::unique_ptr<RaceRun> run;
    for (auto _ : state) {
        run = std::make_unique<RaceRun>(BenchRace(1280, 720, 1), &renderer);
        int frames = 0;
        do {
            run->StepFrame();
        } while (CarsOnTrack() < 6 && ++frames < kMostFrames);
        state.PauseTiming();
        state.counters["cars"] = double(CarsOnTrack());
        state.counters["frames"] = double(frames + 1);
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RaceStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
