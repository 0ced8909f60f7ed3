#include "app/Application.h"
#include "content/scenes/LaunchStandIns.h"

#include "content/visuals/RaceScreenshot.h"

#include "app/CommandLine.h"
#include "app/EngineHost.h"
#include "app/RaceReport.h"
#include "content/GameContent.h"
#include "core/GameplayManager.h"
#include "core/LevelCatalogue.h"
#include "core/PersistentKeys.h"
#include "ui/SponsorCard.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/ProfileLock.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace Voltrix {
namespace {

constexpr const char* kFirstScene = "LauncherScene";

int PrintAndExit(const CommandLineResult& result) {
    std::fputs(result.output.c_str(), stdout);
    std::fputs(result.error.c_str(), stderr);
    return result.exitCode;
}

// The path comes from Paths, so the data folder override has to be in place first. A log file that
// cannot be opened costs a warning and the program carries on.
void StartLogFile() {
    const std::filesystem::path file = Engine::Paths::StateDir() / "braxel-voltrix.log";
    if (!Engine::Log::OpenFile(file.string()))
        Engine::Log::Warning(
            fmt::format("Cannot write the log file {}; logging to the terminal only", file.string()));
}

// The shape is read from the device, not from the options, so ApplyStartOrientation must have run
// before this.
Engine::WindowOptions MakeWindowOptions(const LaunchOptions& o) {
    Engine::WindowOptions w;
    w.shape = Engine::Device::WindowShape() == Engine::ScreenShape::Landscape ? Engine::WindowShape::Landscape
                                                                              : Engine::WindowShape::Portrait;
    if (o.size) {
        w.width = o.size->width;
        w.height = o.size->height;
        // A size that disagrees with the asked-for shape is turned to fit it.
        const bool tall = w.height > w.width;
        // With a portrait shape, 1280x720 is not tall, so it is swapped to 720x1280. A square size
        // fits both shapes and is left alone.
        if (w.width != w.height && tall != (w.shape == Engine::WindowShape::Portrait))
            std::swap(w.width, w.height);
    }
    w.fullscreen = o.fullscreen;
    w.vsync = o.vsync;
    return w;
}

}  // namespace

void ApplyStartOrientation(const LaunchOptions& o) {
    std::optional<Orientation> start = o.orientation;
    if (!start && o.size)
        start = o.size->width > o.size->height ? Orientation::Landscape : Orientation::Portrait;
    using TorvaneArcadeRacing::Singletons::GameplayManager;
    using TorvaneArcadeRacing::Singletons::OrientationType;
    namespace Keys = TorvaneArcadeRacing::PersistentKeys;
    if (start) {
        // The player's choice on the command line is the one the settings screen shows next.
        Engine::Prefs::SetInt(Keys::Orientation, *start == Orientation::Landscape ? int(OrientationType::Landscape)
                                                                          : int(OrientationType::Portrait));
    } else if (Engine::Prefs::HasKey(Keys::Orientation)) {
        // The shape last chosen on the settings screen; anything but landscape reads as portrait.
        start = Engine::Prefs::GetInt(Keys::Orientation, 0) == int(OrientationType::Landscape) ? Orientation::Landscape
                                                                                         : Orientation::Portrait;
    }
    if (!start) return;
    const bool landscape = *start == Orientation::Landscape;
    GameplayManager::currentOrientation = landscape ? OrientationType::Landscape : OrientationType::Portrait;
    Engine::Device::SetOrientation(landscape ? Engine::ScreenOrientation::LandscapeLeft
                                             : Engine::ScreenOrientation::Portrait);
}

HostOptions MakeHostOptions(const LaunchOptions& o) {
    HostOptions h;
    h.headless = o.headless;
    h.window = MakeWindowOptions(o);
    h.configDir = Engine::Paths::ConfigDir();
    h.seed = o.seed;
    h.stats = o.stats;
    return h;
}

namespace {

int ReportWindowError(const Engine::WindowOpenError& error) {
    if (error.kind == Engine::WindowError::NoDisplay) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        // A driver forced through the environment is the likeliest reason; name it.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
            std::fprintf(stderr, "  (SDL_VIDEODRIVER=%s: %s)\n", driver, error.detail.c_str());
            return 1;
        }
        const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        // With a display named but unreachable, the driver's reason is what the player needs.
        if (displayNamed && !error.detail.empty()) std::fprintf(stderr, "  (%s)\n", error.detail.c_str());
        return 1;
    }
    std::fprintf(stderr, "Cannot open the game window: %s\n", error.detail.c_str());
    return 1;
}

void LoadFirstScene(Engine::Runtime& runtime) {
    if (!runtime.HasScene(kFirstScene)) {
        Engine::Log::Error(fmt::format("No '{}' is registered; running an empty scene", kFirstScene));
        return;
    }
    runtime.LoadSceneImmediate(kFirstScene);
    // The level manager has asked for the current level's theme scene as the launcher loaded.
    Content::LetTheGameLaunchUntilRemoteConfigExists();
}

// The level a headless race or picture plays: the one asked for, else the first; nothing when
// the game has no such level (the message is printed).
std::optional<int> ChosenLevel(const LaunchOptions& o) {
    const int level = o.level.value_or(1);
    const size_t levels = TorvaneArcadeRacing::Singletons::LevelCatalogue::Load(
                              TorvaneArcadeRacing::Singletons::LevelCatalogue::DefaultPath())
                              .levelOrder.size();
    if (level >= 1 && static_cast<size_t>(level) <= levels) return level;
    std::fprintf(stderr, "braxel-voltrix: --level %d: the game has levels 1 to %zu\n", level, levels);
    return std::nullopt;
}

// The race at the requested moment, drawn offscreen: no window is opened.
int RunScreenshot(const LaunchOptions& o) {
    const std::optional<int> level = ChosenLevel(o);
    if (!level) return kUsageExitCode;
    Content::Visuals::RaceScreenshotOptions shot;
    shot.level = level;
    const bool portrait = o.orientation == Orientation::Portrait;
    shot.width = o.size ? o.size->width : portrait ? 540 : 960;
    shot.height = o.size ? o.size->height : portrait ? 960 : 540;
    if (o.seed) shot.seed = static_cast<unsigned>(*o.seed);
    const double at = o.screenshotAtSeconds.value_or(3.0);
    if (!Content::Visuals::RenderRaceScreenshot(o.screenshotFile, at, shot)) {
        std::fprintf(stderr, "braxel-voltrix: no screenshot written to %s (see the log)\n",
                     o.screenshotFile.c_str());
        return 1;
    }
    Engine::Log::Info(fmt::format("Screenshot at {} s written to {}", at, o.screenshotFile));
    return 0;
}

// The autopilot's race, headless on the virtual clock, reported on stdout.
int RunRace(const LaunchOptions& o) {
    RaceReportOptions race;
    race.level = ChosenLevel(o);
    if (!race.level) return kUsageExitCode;
    if (o.seed) race.seed = *o.seed;
    if (o.car) race.car = *o.car;
    race.driver = o.driver == RaceDriverChoice::AI ? RaceDriver::AI : RaceDriver::Autopilot;
    race.recordAudioFile = o.recordAudioFile;
    return RunRaceReport(race, o.json);
}

// The profile's lock, held until the process ends; false (with the one line to say why) when
// another copy of the game already runs with this profile.
bool LockProfile(Engine::ProfileLock& lock) {
    bool alreadyHeld = false;
    std::string error;
    const std::filesystem::path folder = Engine::Paths::ConfigDir();
    lock = Engine::ProfileLock::Acquire(folder, alreadyHeld, error);
    if (alreadyHeld) {
        std::fprintf(stderr,
                     "braxel-voltrix is already running with the profile in %s; run another copy with its own "
                     "profile: --data-dir DIR\n",
                     folder.parent_path().string().c_str());
        return false;
    }
    // A folder that cannot be locked (read-only, no flock) must not keep the player out.
    if (!lock.held()) Engine::Log::Warning(fmt::format("Playing without the profile lock: {}", error));
    return true;
}

int Run(const LaunchOptions& o) {
    Engine::Paths::SetDataDirOverride(o.dataDir);
    Engine::ProfileLock lock;
    if (!LockProfile(lock)) return kProfileInUseExitCode;
    StartLogFile();
    if (!o.screenshotFile.empty()) return RunScreenshot(o);
    if (o.race) return RunRace(o);
    ApplyStartOrientation(o);
    Engine::Services::UseDesktopBindings();
    SponsorCard::Install();
    std::unique_ptr<EngineHost> host;
    if (o.headless) {
        host = EngineHost::CreateHeadless(MakeHostOptions(o));
    } else {
        Engine::WindowOpenError error;
        host = EngineHost::CreateWindowed(MakeHostOptions(o), error);
        if (!host) return ReportWindowError(error);
    }
    Engine::Log::Info(fmt::format("Braxel: Voltrix {} ({}{})", VX_APP_VERSION,
                                  o.headless ? "headless" : "windowed",
                                  o.seed ? fmt::format(", seed {}", *o.seed) : std::string()));
    RegisterGameContent(host->runtime());
    LoadFirstScene(host->runtime());
    const int frames = host->Run({o.frames, o.quitAfterSeconds});
    // Settings changed since the last save (sound, language, orientation...) are kept.
    Engine::Prefs::Save();
    Engine::Log::Info(fmt::format("Quit after {} frames", frames));
    return 0;
}

}  // namespace

int RunApplication(int argc, char** argv) {
    const CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (parsed.exitNow) return PrintAndExit(parsed);
    // An empty string means that nothing unavailable was requested. Otherwise it names the
    // feature, and the program stops with the usage exit code before any folder or log is touched.
    if (const std::string feature = UnavailableFeature(parsed.options); !feature.empty()) {
        std::fprintf(stderr, "braxel-voltrix: %s is not available yet\n", feature.c_str());
        return kUsageExitCode;
    }
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, say what and leave without a core dump.
        std::fprintf(stderr, "braxel-voltrix: fatal error: %s\n", e.what());
        return 1;
    }
}

}  // namespace Voltrix
