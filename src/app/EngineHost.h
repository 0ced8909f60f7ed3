#pragma once
// Owns one run of the engine: the clock, the window (when there is one), the runtime and the
// platform systems that take part in its frame loop. The game, the headless simulator and tests
// all run through it, so they share the same frame loop and the same set of systems.
//
// Lifetimes: the runtime goes first (every OnDestroy still finds its systems), then the systems
// in reverse order of addition, then the window and its GL context.

#include "platform/audio/AudioSystem.h"
#include "platform/render/GraphicsDeviceInfo.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Clock.h"
#include "platform/window/ScriptedInputSystem.h"
#include "platform/window/SdlInputSystem.h"
#include "platform/window/Window.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace Voltrix {

struct HostOptions {
    bool headless = true;
    // The window, or the headless screen. Its shape is always the device's: set the start
    // orientation with Engine::Device::SetOrientation before making the host.
    Engine::WindowOptions window;
    std::filesystem::path configDir;  // controller mappings
    double headlessFrameSeconds = 1.0 / 60.0;
    std::optional<uint64_t> seed;
    // The sound output; unset: the sound card with a window, the null output headless.
    Engine::AudioSystem::BackendFactory audioOutput;
    bool stats = false;  // Run logs the frames' time and draw statistics when it ends
    // The player's frame-rate cap (Engine::FrameRateCap); unset: the settings file's, if any.
    std::optional<int> frameRateCap;
};

struct RunLimits {
    std::optional<int> frames;               // quit after this many frames
    std::optional<double> quitAfterSeconds;  // quit once the clock has run this long
};

class EngineHost {
public:
    // Headless: a virtual clock and scripted input; never fails.
    static std::unique_ptr<EngineHost> CreateHeadless(HostOptions options);
    // With a window: nullptr and `error` filled in when none can be opened.
    static std::unique_ptr<EngineHost> CreateWindowed(HostOptions options, Engine::WindowOpenError& error);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    Engine::Runtime& runtime() { return *runtime_; }
    Engine::IClock& clock() { return *clock_; }
    bool headless() const { return options_.headless; }
    const HostOptions& options() const { return options_; }
    Engine::Window* window() { return window_.get(); }                  // null when headless
    Engine::ScriptedInputSystem* scriptedInput() { return scripted_; }  // null with a window
    Engine::SdlInputSystem* sdlInput() { return sdlInput_; }            // null when headless

    // Adds a system that the host owns, after those already there (systems run in that order).
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        AdoptSystem(std::move(system));
        return ref;
    }
    void AdoptSystem(std::unique_ptr<Engine::RuntimeSystem> system);

    // One frame: headless, the virtual clock advances by one frame time first; with a window the
    // finished frame is presented and, without vsync, paced to the target frame rate.
    void RunFrame();
    // Frames until the game quits (Runtime::Quit or Device::Quit) or a limit is reached, then
    // OnApplicationQuit for everyone. Returns the number of frames run.
    int Run(const RunLimits& limits);

private:
    explicit EngineHost(HostOptions options);
    void AddPlatformSystems();
    void PaceFrame();
    // The game turns the screen through Engine::Device; the window (or the headless screen) follows.
    void FollowDeviceOrientation();

    HostOptions options_;
    std::unique_ptr<Engine::Window> window_;
    std::unique_ptr<Engine::IClock> clock_;
    std::vector<std::unique_ptr<Engine::RuntimeSystem>> systems_;
    std::unique_ptr<Engine::Runtime> runtime_;
    Engine::ScriptedInputSystem* scripted_ = nullptr;   // in systems_
    Engine::SdlInputSystem* sdlInput_ = nullptr;        // in systems_
    const Engine::RenderStats* renderStats_ = nullptr;  // the renderer's, in systems_
    double frameDeadline_ = 0.0;
    uint64_t orientationRevision_ = 0;
};

}  // namespace Voltrix
