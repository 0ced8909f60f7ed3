// Frame cost of the scene core: a frame over many components, and a scene unload.
// Per-component figures are in the "per_component" counter (time per component per frame).

#include <benchmark/benchmark.h>

#include "platform/scene/Runtime.h"
#include "platform/tween/Tweens.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Overrides no callback, so it shows what a component costs merely by existing.
struct Idle : Component {};

// Differs from Idle only by an Update that does nothing; the gap between the two results is the
// price of calling it.
struct EmptyUpdate : Component {
    void Update() override {}
};

// Adds a position read and write to the Update call. It moves one unit a second along z, about
// 0.0167 per frame.
struct Mover : Component {
    Vector3 velocity{0.0f, 0.0f, 1.0f};
    void Update() override { transform().SetPosition(transform().position() + velocity * Time::deltaTime()); }
};

// Puts each component on its own object, so the per-component figure carries the cost of an object
// as well.
template <class T>
void Populate(int count) {
    for (int i = 0; i < count; ++i) GameObject::Create("Obj")->AddComponent<T>();
}

template <class T>
void BM_Frame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VirtualClock clock;
    Runtime rt(clock);
    Populate<T>(count);
    rt.RunFrames(2, kFrame);  // Start and first-frame work out of the way
    for (auto _ : state) rt.StepFrame(kFrame);
    // Rate plus invert turns the count into time per item: 1000 frames of 10000 components taking
    // 1 s in total read as 100 ns.
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_Frame, Idle)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Frame, EmptyUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Frame, Mover)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Load and unload a scene of n objects: linear, so 20,000 costs about twice 10,000.
void BM_SceneLoadUnload(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VirtualClock clock;
    Runtime rt(clock);
    // The builder runs on each load of "Big", so it captures count by value and creates the
    // objects afresh every time.
    rt.RegisterScene("Big", [count](Scene&) {
        GameObject* root = GameObject::Create("Root");
        // Odd numbers become children of Root and even ones stand alone, so 10000 objects split
        // into 5000 of each. Root itself comes on top and is not in the per_object count.
        for (int i = 0; i < count; ++i) {
            GameObject* go =
                (i % 2) ? GameObject::CreateChild(root->transform(), "Child") : GameObject::Create("Loose");
            go->AddComponent<Idle>();
        }
    });
    rt.RegisterScene("Empty", [](Scene&) {});
    // Loading "Empty" is what unloads "Big", so one iteration holds a full build and teardown and
    // the next one starts from an empty scene.
    for (auto _ : state) {
        rt.LoadSceneImmediate("Big");
        rt.LoadSceneImmediate("Empty");
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SceneLoadUnload)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A frame with n running tweens moving transforms.
void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VirtualClock clock;
    Runtime rt(clock);
    TweenManager tweens;
    rt.AddSystem(&tweens);
    for (int i = 0; i < count; ++i) {
        Transform& t = GameObject::Create("Tweened")->transform();
        // Endless loops keep the tweens running through the whole measurement; a single pass of 1
        // s would be over after 60 frames and leave nothing to time.
        Tweens::LocalMove(t, {0, 1, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
    rt.RunFrames(2, kFrame);
    for (auto _ : state) rt.StepFrame(kFrame);
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TweenFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
