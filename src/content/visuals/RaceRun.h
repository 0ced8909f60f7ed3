#pragma once
// A race played on its own runtime and virtual clock with real physics, as the screenshots and
// the frame benchmarks need it: the launcher's managers, then the race (or showroom) scene; the
// start is pressed at `startAt` with the finger held down (full throttle, on `lane`) unless the
// AI drives the player's car, and nitro fires at `nitroAt`. The caller's render system, if any, joins the
// frame loop.

#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Runtime.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class TweenManager;
namespace UI {
class UISystem;
}
}  // namespace Engine

namespace Content::Visuals {

enum class ScreenshotScene { Race, Showroom };

struct RaceRunOptions {
    int width = 960;  // the screen the finger and the camera's orientation are for
    int height = 540;
    ScreenshotScene scene = ScreenshotScene::Race;
    std::string theme;  // empty: the track's own theme (the proving ground only)
    // The level a player sees (1 is the first of the play order), played in its theme scene;
    // empty: the proving ground. Nothing of the level is saved.
    std::optional<int> level;
    int playerCar = 0;      // catalogue index 0 to 9, owned for the run
    unsigned seed = 7;      // the session's random source: the bots' bodies and their lane changes
    bool aiDriver = false;  // the bots' driver at the player's wheel instead of the finger
    std::filesystem::path trackFile;  // empty: the proving ground
    bool spawnBots = true;
    double startAt = 1.0;  // seconds of game time on the grid before the start
    std::optional<double> nitroAt;
    float lane = 0.0f;  // where the finger sits, -1 (left edge) to 1
    int quality = 1;    // applied once the graphics manager has made its own choice
    // The sound output's system (a loopback recording, say); none: the race is silent. It must
    // outlive the run.
    Engine::RuntimeSystem* audioSystem = nullptr;
    // The screens drawn over the race, with their animations: the home screen on the grid and
    // the HUD from the start on.
    bool interface = false;
    // Whether anything of the race is shown or heard; false for a headless race report, whose
    // cars then skip the work that only presents them (see Engine::Runtime::presented).
    bool presented = true;
};

class RaceRun {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `renderSystem` may be null (nothing drawn) and must outlive the run.
    RaceRun(const RaceRunOptions& options, Engine::RuntimeSystem* renderSystem);
    ~RaceRun();
    RaceRun(const RaceRun&) = delete;
    RaceRun& operator=(const RaceRun&) = delete;

    void StepFrame();
    void Advance(double seconds);
    double time() const { return double(frames_) * kFrame; }
    Engine::Runtime& runtime() { return *runtime_; }
    // Whether the race scene has a track to drive on; without one (a track file that cannot be
    // read) nothing can ever finish, so callers stop at once.
    bool HasTrack() const;
    // The scene and number of the track raced ("ToyHouse", 1).
    const std::string& trackScene() const { return trackScene_; }
    int trackNumber() const { return trackNumber_; }

private:
    void PressStart();
    void ApplyQuality();

    RaceRunOptions options_;
    Engine::VirtualClock clock_;
    Engine::PhysicsSystem physics_;
    std::unique_ptr<Engine::TweenManager> tweens_;
    std::unique_ptr<Engine::UI::UISystem> ui_;
    std::unique_ptr<Engine::Runtime> runtime_;
    Engine::Vector2 finger_{0.0f};
    bool fingerDown_ = false;
    bool started_ = false;
    bool nitroFired_ = false;
    long frames_ = 0;
    std::string trackScene_;
    int trackNumber_ = 0;
};

}  // namespace Content::Visuals
