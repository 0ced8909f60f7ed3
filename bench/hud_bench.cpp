// What the race HUD costs a frame: one race at 1280x720, quality 1, on the offscreen GL context
// (llvmpipe here), the HUD shown over it. Frames are timed in alternating blocks with the HUD
// on and off (its canvas not drawn and its component asleep), ABBA order, so that both sides
// see the same stretch of track, the same load on the machine and the same warm caches. The
// counters give both means, the difference, the ratio and the load average around the run.

#include "LoadAverage.h"

#include <benchmark/benchmark.h>

#include "content/visuals/RaceRun.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "ui/GameHUDHandler.h"
#include "ui/UIManager.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;

constexpr int kBlockFrames = 6;
constexpr double kWarmUpSeconds = 6.0;
constexpr double kRestartAfterSeconds = 45.0;

RaceRunOptions HudRace() {
    RaceRunOptions o;
    o.width = 1280;
    o.height = 720;
    o.quality = 1;
    o.startAt = 1.0;  // home has left the grid by then
    o.interface = true;
    return o;
}

void ShowHUD(bool on) {
    auto* ui = TorvaneArcadeRacing::Singletons::UIManager::Instance();
    if (!ui) return;
    GameHUDHandler* hud = ui->gameHUDHandler.Get();
    if (!hud) return;
    if (auto* canvas = hud->GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(on);
    if (hud->enabled() == on) return;
    hud->SetEnabled(on);
    // Awake again it needs its refresh back, as a show gives it.
    if (on) hud->ShowScreen(nullptr);
}

void BM_RaceFrameHUD(benchmark::State& state) {
    auto context = Engine::OffscreenContext::Create(1280, 720);
    if (!context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const int before = Engine::QualitySettings::GetQualityLevel();
    const double loadBefore = LoadAverage();
    Engine::RenderSystem renderer(*context);
    double onSeconds = 0.0, offSeconds = 0.0;
    long onFrames = 0, offFrames = 0;
    {
        auto run = std::make_unique<RaceRun>(HudRace(), &renderer);
        run->Advance(kWarmUpSeconds);
        renderer.Finish();
        bool hudFirst = true;
        for (auto _ : state) {
            if (run->time() > kRestartAfterSeconds) {
                state.PauseTiming();
                run.reset();
                run = std::make_unique<RaceRun>(HudRace(), &renderer);
                run->Advance(kWarmUpSeconds);
                renderer.Finish();
                state.ResumeTiming();
            }
            for (int half = 0; half < 2; ++half) {
                const bool on = (half == 0) == hudFirst;
                ShowHUD(on);
                // One untimed frame after the switch, so the switch itself is not timed.
                run->StepFrame();
                renderer.Finish();
                const auto t0 = std::chrono::steady_clock::now();
                for (int i = 0; i < kBlockFrames; ++i) {
                    run->StepFrame();
                    renderer.Finish();
                }
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                (on ? onSeconds : offSeconds) += s;
                (on ? onFrames : offFrames) += kBlockFrames;
            }
            hudFirst = !hudFirst;
        }
        ShowHUD(true);
    }
    Engine::QualitySettings::SetQualityLevel(before);
    const double onMs = onFrames ? 1e3 * onSeconds / double(onFrames) : 0.0;
    const double offMs = offFrames ? 1e3 * offSeconds / double(offFrames) : 0.0;
    state.counters["hud_on_ms"] = onMs;
    state.counters["hud_off_ms"] = offMs;
    state.counters["hud_added_ms"] = onMs - offMs;
    state.counters["ratio"] = offMs > 0.0 ? onMs / offMs : 0.0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}
BENCHMARK(BM_RaceFrameHUD)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
