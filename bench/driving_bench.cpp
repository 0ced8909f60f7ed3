// Cost of the driving model on the proving-ground track (about 2.5 km of road mesh): one
// physics step of six racing cars (their FixedUpdate and the world step), and one whole frame
// of the race scene at 60 fps.

#include <benchmark/benchmark.h>

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

#include <memory>
#include <vector>

namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

constexpr double kFrame = 1.0 / 60.0;
// Restart the race before the leaders reach the finish, so every measured frame is racing.
constexpr double kRaceSeconds = 40.0;

class BenchRace {
public:
    BenchRace() : rt(clock) {
        Engine::Log::SetMinimumLevel(Engine::Log::Level::Error);
        rt.AddSystem(&physics);
        Content::RegisterLauncherScene(rt);
        Content::RegisterTestRaceScene(rt);
        rt.LoadSceneImmediate(Content::kLauncherSceneName);
        Engine::GameObject::Create("GameDataManager")
            ->AddComponent<TorvaneArcadeRacing::Singletons::GameDataManager>();
        Engine::InputFeed::SetScreenSize({1080, 1920});
        Restart();
    }

    void Restart() {
        rt.LoadSceneImmediate(Content::kTestSceneName);
        rt.RunFrames(3, kFrame);
        GameplayManager::raceStatus = RaceStatus::Race;
        GameplayManager::Instance()->raceJustStarted.Raise();
        Engine::InputFeed::TouchDown(0, {540, 960});
        startTime = Engine::Time::timeAsDouble();
        Frames(120);  // up to speed, the pack spread out
    }

    void Frame() {
        rt.StepFrame(kFrame);
        Engine::InputFeed::BeginFrame();
        Engine::InputFeed::TouchMove(0, {540, 960});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool NeedsRestart() const { return Engine::Time::timeAsDouble() - startTime > kRaceSeconds; }

    std::vector<SphereController*> Cars() const {
        std::vector<SphereController*> cars;
        for (const auto& ref : GameplayManager::Instance()->playersSphereControllers)
            if (ref) cars.push_back(ref.Get());
        return cars;
    }

    Engine::VirtualClock clock;
    Engine::PhysicsSystem physics;
    Engine::Runtime rt;
    double startTime = 0.0;
};

void BM_DrivingPhysicsStep(benchmark::State& state) {
    BenchRace race;
    auto cars = race.Cars();
    Engine::TimeState& time = Engine::Time::State();
    for (auto _ : state) {
        time.deltaTime = time.fixedDeltaTime;
        time.inFixedTimeStep = true;
        for (SphereController* car : cars) car->FixedUpdate();
        race.physics.FixedStep(time.fixedDeltaTime);
        time.inFixedTimeStep = false;
        state.PauseTiming();
        // The per-frame half keeps aim points and inputs moving between the measured steps.
        race.Frame();
        if (race.NeedsRestart()) {
            race.Restart();
            cars = race.Cars();
        }
        state.ResumeTiming();
    }
    state.counters["cars"] = static_cast<double>(cars.size());
}

void BM_DrivingFrame(benchmark::State& state) {
    BenchRace race;
    for (auto _ : state) {
        race.Frame();
        if (race.NeedsRestart()) {
            state.PauseTiming();
            race.Restart();
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = static_cast<double>(race.Cars().size());
}

BENCHMARK(BM_DrivingPhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
