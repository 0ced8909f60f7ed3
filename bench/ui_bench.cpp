// The interface on a full screen: about 200 widgets (buttons, icons, panels) and 2,000 glyphs
// of text. Measured: the CPU cost of laying it out and building its draw list in a steady
// frame (nothing changed), the same with one counter label ticking every frame, and a whole GL
// frame with and without the interface on top. Counters: draw calls, vertices, glyphs and heap
// allocations per frame.

#include <benchmark/benchmark.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Clock.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

#if defined(__GNUC__) && !defined(__clang__)
// The replacement pair below is matched (malloc with free); GCC cannot see that across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Counts heap allocations, so the benchmark can show that a steady frame makes none.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;
using namespace Engine::UI;

const char* kLines[] = {"Top speed 212 km/h", "Handling ★★★☆", "Félicitations !", "Acceleration 3.4 s",
                        "<sprite name=Cash> 12 500", "<color=#FFC53D>NEW</color> paint job"};

// The screen: 10 panels, 60 buttons with labels, 40 icons, 90 labels; ~200 widgets, ~2,000 glyphs.
size_t BuildScreen(Transform& canvas) {
    size_t glyphs = 0;
    for (int p = 0; p < 10; ++p) {
        GameObject* panel = CreateImage(canvas, "Panel", "Panel", Theme::Surface());
        panel->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {p % 2 ? 270.0f : -270.0f, -800.0f + 180.0f * p},
                                                    {520, 170});
        for (int b = 0; b < 6; ++b) {
            Button* button = CreateButton(panel->transform(), "B", "GO " + std::to_string(b), Theme::Go());
            button->GetComponent<RectTransform>()->Place(AnchorPreset::Left, {10.0f + 85.0f * b, 30}, {80, 60});
            glyphs += 4;
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* icon = CreateImage(panel->transform(), "I", i % 2 ? "Diamond" : "Cash", Color(1, 1, 1, 1));
            icon->GetComponent<RectTransform>()->Place(AnchorPreset::Right, {-10.0f - 50.0f * i, -40}, {44, 44});
        }
        for (int t = 0; t < 9; ++t) {
            Text* text = CreateText(panel->transform(), "T", kLines[(p + t) % 6], FontRole::Body, 18, Theme::Text());
            RectTransform* rt = text->GetComponent<RectTransform>();
            rt->Place(AnchorPreset::BottomLeft, {10.0f + 170.0f * (t % 3), 5.0f + 22.0f * (t / 3)}, {165, 22});
            glyphs += 19;
        }
    }
    return glyphs;
}

struct UIScene {
    explicit UIScene(bool gl, int w, int h) {
        Log::SetMinimumLevel(Log::Level::Error);
        if (gl) {
            context = OffscreenContext::Create(w, h);
            if (context) renderer = std::make_unique<RenderSystem>(*context);
        }
        rt = std::make_unique<Runtime>(clock);
        rt->AddSystem(&tweens);
        rt->AddSystem(&ui);
        if (renderer) rt->AddSystem(renderer.get());
        rt->RegisterScene("UI", [](Scene&) {});
        rt->LoadSceneImmediate("UI");
        InputFeed::SetScreenSize({float(w), float(h)});
        canvas = CreateCanvas("Screen", 0);
        glyphs = BuildScreen(canvas->transform());
        counter = CreateText(canvas->transform(), "Counter", "0", FontRole::Heavy, 60, Theme::Accent());
        counter->GetComponent<RectTransform>()->Place(AnchorPreset::Top, {0, -20}, {600, 80});
        for (int i = 0; i < 5; ++i) rt->StepFrame(1.0 / 60.0);
    }
    ~UIScene() {
        rt.reset();
        renderer.reset();
        context.reset();
    }
    VirtualClock clock;
    TweenManager tweens;
    UISystem ui;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<Runtime> rt;
    Canvas* canvas = nullptr;
    Text* counter = nullptr;
    size_t glyphs = 0;
};

void Report(benchmark::State& state, UIScene& s, uint64_t allocations) {
    state.counters["draw_calls"] = double(s.ui.stats().drawCalls);
    state.counters["vertices"] = double(s.ui.stats().vertices);
    state.counters["glyphs"] = double(s.glyphs);
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(1, state.iterations()));
}

// Layout and draw list of the full screen, nothing changing: the steady frame.
void BM_UISteadyFrame(benchmark::State& state) {
    UIScene s(false, 1280, 720);
    const Vector2 screen(1280, 720);
    s.ui.BuildFrame(screen);
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        s.ui.BuildFrame(screen);
        benchmark::DoNotOptimize(s.ui.drawList().vertices().data());
    }
    Report(state, s, gAllocations.load() - before);
}
BENCHMARK(BM_UISteadyFrame)->Unit(benchmark::kMicrosecond);

// The same with a counter label ticking every frame (shaped anew each time).
void BM_UIFrameWithCounter(benchmark::State& state) {
    UIScene s(false, 1280, 720);
    const Vector2 screen(1280, 720);
    int value = 0;
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        s.counter->SetText(std::to_string(1000 + (value++ % 9000)));
        s.ui.BuildFrame(screen);
        benchmark::DoNotOptimize(s.ui.drawList().vertices().data());
    }
    Report(state, s, gAllocations.load() - before);
}
BENCHMARK(BM_UIFrameWithCounter)->Unit(benchmark::kMicrosecond);

// A whole GL frame (software rasteriser here) with the screen on top, against the same frame
// with the canvas switched off: the interface's share of a frame.
void BM_UIGLFrame(benchmark::State& state) {
    UIScene s(true, 1280, 720);
    if (!s.renderer || !s.renderer->ready()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const bool withUI = state.range(0) != 0;
    s.canvas->gameObject().SetActive(withUI);
    for (int i = 0; i < 3; ++i) s.renderer->RenderFrame();
    s.renderer->Finish();
    for (auto _ : state) {
        s.renderer->RenderFrame();
        s.renderer->Finish();
    }
    state.counters["draw_calls"] = double(s.ui.stats().drawCalls);
}
BENCHMARK(BM_UIGLFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
