#include "app/EngineHost.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowSurface.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"

#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/time/FrameRateCap.h"
#include "platform/time/FrameStats.h"
#include "platform/time/Time.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace Voltrix {
namespace {

constexpr int kPacedFrameRate = 60;  // without vsync, when the display does not tell its refresh

Engine::Vector2 HeadlessScreenSize(const Engine::WindowOptions& w) {
    int width = w.width, height = w.height;
    if (width <= 0 || height <= 0) Engine::Window::DefaultSize(w.shape, 0, 0, width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Engine::WindowShape DeviceShape() {
    return Engine::Device::WindowShape() == Engine::ScreenShape::Landscape ? Engine::WindowShape::Landscape
                                                                           : Engine::WindowShape::Portrait;
}

}  // namespace

EngineHost::EngineHost(HostOptions options) : options_(std::move(options)) {
    // Input state is process-wide; a new run must not inherit the last one's held keys.
    Engine::InputFeed::Reset();
    options_.window.shape = DeviceShape();
}

std::unique_ptr<EngineHost> EngineHost::CreateHeadless(HostOptions options) {
    options.headless = true;
    std::unique_ptr<EngineHost> host(new EngineHost(std::move(options)));
    host->clock_ = std::make_unique<Engine::VirtualClock>();
    host->runtime_ = std::make_unique<Engine::Runtime>(*host->clock_);
    Engine::InputFeed::SetScreenSize(HeadlessScreenSize(host->options_.window));
    host->orientationRevision_ = Engine::Device::OrientationRevision();
    host->AddPlatformSystems();
    return host;
}

std::unique_ptr<EngineHost> EngineHost::CreateWindowed(HostOptions options, Engine::WindowOpenError& error) {
    options.headless = false;
    std::unique_ptr<EngineHost> host(new EngineHost(std::move(options)));
    host->window_ = Engine::Window::Open(host->options_.window, error);
    if (!host->window_) return nullptr;
    // The window's context lives as long as the process, so nothing uploads twice.
    Engine::RenderSurface::SetDropCpuCopiesAfterUpload(true);
    if (!host->options_.frameRateCap) host->options_.frameRateCap = Engine::FrameRateCap::FromSettings();
    host->clock_ = std::make_unique<Engine::RealClock>();
    host->runtime_ = std::make_unique<Engine::Runtime>(*host->clock_);
    host->orientationRevision_ = Engine::Device::OrientationRevision();
    host->AddPlatformSystems();
    return host;
}

EngineHost::~EngineHost() {
    runtime_.reset();
    while (!systems_.empty()) systems_.pop_back();
    window_.reset();
}

void EngineHost::AddPlatformSystems() {
    // Input comes first so that everything later in the frame reads this frame's input.
    if (headless())
        scripted_ = &AddSystem<Engine::ScriptedInputSystem>(*runtime_);
    else
        sdlInput_ = &AddSystem<Engine::SdlInputSystem>(*runtime_, window_.get(), options_.configDir);
    // Tweens run after Update in the frame loop; the order among systems does not matter here.
    AddSystem<Engine::TweenManager>();
    // After input, so a finger that lands on a widget is claimed before anything reads it.
    AddSystem<Engine::UI::UISystem>();
    // Physics, rendering and audio join here, in that order, each with its headless twin when
    // headless() (the null renderer, the null audio device) and the real backend otherwise.
    // Physics is the same with or without a window.
    AddSystem<Engine::PhysicsSystem>();
    if (headless()) {
        const Engine::Vector2 screen = Engine::Input::screenSize();
        renderStats_ =
            &AddSystem<Engine::NullRenderSystem>(static_cast<int>(screen.x), static_cast<int>(screen.y))
                 .stats();
    } else {
        renderStats_ =
            &AddSystem<Engine::RenderSystem>(std::make_unique<Engine::WindowSurface>(*window_)).stats();
    }
    if (options_.audioOutput)
        AdoptSystem(std::make_unique<Engine::AudioSystem>(options_.audioOutput));
    else
        AdoptSystem(headless() ? Engine::AudioSystem::CreateNull() : Engine::AudioSystem::CreateForDevice());
}

void EngineHost::AdoptSystem(std::unique_ptr<Engine::RuntimeSystem> system) {
    runtime_->AddSystem(system.get());
    systems_.push_back(std::move(system));
}

void EngineHost::RunFrame() {
    if (headless()) {
        runtime_->StepFrame(options_.headlessFrameSeconds);
        FollowDeviceOrientation();
        return;
    }
    runtime_->RunFrame();
    window_->Present();
    FollowDeviceOrientation();
    PaceFrame();
}

void EngineHost::FollowDeviceOrientation() {
    const uint64_t revision = Engine::Device::OrientationRevision();
    if (revision == orientationRevision_) return;
    orientationRevision_ = revision;
    const Engine::WindowShape shape = DeviceShape();
    if (window_) {
        // Only a change of shape resizes: a window the player resized keeps its size otherwise.
        if (shape != window_->shape()) window_->SetShape(shape);
        return;
    }
    const Engine::Vector2 size = Engine::Input::screenSize();
    const bool tall = size.y > size.x;
    if (tall != (shape == Engine::WindowShape::Portrait)) Engine::InputFeed::SetScreenSize({size.y, size.x});
}

void EngineHost::PaceFrame() {
    const int refresh = window_->refreshRate() > 0 ? window_->refreshRate() : kPacedFrameRate;
    int target = Engine::FrameRateCap::PaceTarget(options_.frameRateCap, Engine::Time::targetFrameRate(),
                                                  Engine::FrameRateCap::PlatformKeepsGameTarget());
    if (target == Engine::FrameRateCap::kUnlimited) {
        // Vsync holds the loop to the display; without it, the display's rate is kept by sleeping
        // unless the player asked for no cap at all.
        if (window_->vsyncActive() || options_.frameRateCap) return;
        target = refresh;
    }
    // Vsync alone already holds a cap at or above the refresh.
    if (window_->vsyncActive() && target >= refresh) return;
    const double period = 1.0 / target;
    const double now = clock_->Now();
    // After a long frame start afresh rather than rushing several frames to catch up.
    if (frameDeadline_ <= 0.0 || now - frameDeadline_ > period) frameDeadline_ = now;
    frameDeadline_ += period;
    if (frameDeadline_ > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(frameDeadline_ - now));
}

int EngineHost::Run(const RunLimits& limits) {
    const double start = clock_->Now();
    int frames = 0;
    std::optional<Engine::FrameStats> stats;
    // The same for each scene on its own, so the race's frames are not averaged with the menus'.
    std::optional<Engine::FrameStats> sceneStats;
    std::string statsScene;
    if (options_.stats) {
        stats.emplace();
        sceneStats.emplace();
        statsScene = runtime_->activeScene().name();
    }
    auto logSceneStats = [&] {
        if (sceneStats && sceneStats->Summarize().frames)
            Engine::Log::Info(fmt::format("In '{}': {}", statsScene, Engine::FrameStats::Format(sceneStats->Summarize())));
    };
    while (!runtime_->quitRequested() && !Engine::Device::QuitRequested()) {
        if (limits.frames && frames >= *limits.frames) break;
        // The slack absorbs the rounding of a virtual clock summed from 1/60 s steps.
        if (limits.quitAfterSeconds && clock_->Now() - start >= *limits.quitAfterSeconds - 1e-9) break;
        // Wall time, headless too: what the frame cost the machine, pacing and vsync waits included.
        const auto frameStart = std::chrono::steady_clock::now();
        RunFrame();
        if (stats) {
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - frameStart;
            stats->Record(spent.count(), renderStats_ ? renderStats_->drawCalls : 0,
                          renderStats_ ? renderStats_->triangles : 0);
            if (runtime_->activeScene().name() != statsScene) {
                logSceneStats();
                sceneStats->Clear();
                statsScene = runtime_->activeScene().name();
            } else {
                sceneStats->Record(spent.count(), renderStats_ ? renderStats_->drawCalls : 0,
                                   renderStats_ ? renderStats_->triangles : 0);
            }
        }
        ++frames;
    }
    runtime_->BroadcastApplicationQuit();
    if (stats) {
        logSceneStats();
        Engine::Log::Info(Engine::FrameStats::Format(stats->Summarize()));
    }
    return frames;
}

}  // namespace Voltrix
