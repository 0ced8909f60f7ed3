/*
 * Plays one race until every car is home or the time limit is reached, then turns what it saw into
 * a ranked report, printed as a table or as JSON. PlayAutopilotRace steps a RaceRun frame by
 * frame, and after each frame past the start signal Observe reads the cars' state into a Watch,
 * which has one entry per start slot. The entries are then named, sorted and only after that
 * renumbered, since the sort still needs the race's own positions. RunRaceReport maps the outcome
 * to an exit code.
 */
#include "app/RaceReport.h"

#include "content/rigs/TestRaceScene.h"
#include "content/cars/CarModelLibrary.h"
#include "content/visuals/RaceRun.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "platform/log/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/WavWriter.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace Voltrix {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

// Run time, in seconds, of the start signal. Race times have it subtracted: a car that crosses the
// line at run time 43.5 is reported with 42.5.
constexpr double kStartAt = 1.0;
constexpr int kRecordingRate = 44100;
constexpr size_t kCarCount = 6;

// The player's status is kept in GameplayManager's static raceStatus, while a bot carries its own
// in botStatus.
RaceStatus StatusOf(const SphereController& car) {
    return car.IsPlayer() ? GameplayManager::raceStatus : car.botStatus;
}

std::vector<SphereController*> Cars() {
    std::vector<SphereController*> cars;
    if (GameplayManager* session = GameplayManager::Instance())
        for (const auto& ref : session->playersSphereControllers)
            if (SphereController* car = ref.Get()) cars.push_back(car);
    return cars;
}

// What the run has seen of each car, by start slot.
struct Watch {
    std::vector<RaceCarResult> cars = std::vector<RaceCarResult>(kCarCount);
    std::vector<RaceStatus> last = std::vector<RaceStatus>(kCarCount, RaceStatus::Idle);
    std::vector<bool> seen = std::vector<bool>(kCarCount, false);
};

void Observe(Watch& watch, double raceTime) {
    const std::vector<SphereController*> cars = Cars();
    for (SphereController* car : cars) {
        // A negative initialPosition turns into a huge size_t, so the single test below rejects it
        // along with slots past the last.
        const auto slot = static_cast<size_t>(car->initialPosition);
        if (slot >= kCarCount) continue;
        RaceCarResult& result = watch.cars[slot];
        const RaceStatus status = StatusOf(*car);
        // A crash lasts a second at least, so looking once a frame misses none.
        if (status == RaceStatus::Crashed && watch.last[slot] != RaceStatus::Crashed) ++result.crashes;
        // Only the first frame at the finish line sets the time. It is exact to one frame, as the
        // state is read once per step.
        if (status == RaceStatus::FinishLine && !result.finishTime) result.finishTime = raceTime;
        // Stored after the crash test, which needs the previous frame's status: crashed, crashed,
        // recovered, crashed counts as two crashes.
        watch.last[slot] = status;
        watch.seen[slot] = true;
        result.slot = int(slot);
        result.player = car->IsPlayer();
        result.position = car->currentPosition;
    }
}

bool AllFinished(const Watch& watch) {
    // A slot never seen counts as unfinished, so a missing car keeps the race running to the limit
    // rather than ending it early.
    for (size_t slot = 0; slot < kCarCount; ++slot)
        if (!watch.seen[slot] || !watch.cars[slot].finishTime) return false;
    return true;
}

std::vector<RaceCarResult> SeenCars(const Watch& watch) {
    std::vector<RaceCarResult> cars;
    // Unseen slots are left out, because their entries hold just the defaults and would show up as
    // a car in slot 0.
    for (size_t slot = 0; slot < kCarCount; ++slot)
        if (watch.seen[slot]) cars.push_back(watch.cars[slot]);
    return cars;
}

// The track's own name ("Proving Grounds"), or its resource path when the file has none.
std::string TrackDisplayName(const std::string& scene, int number) {
    using TorvaneArcadeRacing::Content::TrackData;
    const auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(TrackData::PathFor(Content::AssetsRoot(), scene, number));
    if (loaded.ok() && !loaded.track->name.empty()) return loaded.track->name;
    return fmt::format("{}/Track_{}", scene, number);
}

// The names a player sees: the catalogue's name of the player's car, and a bot by its body
// (the object under its wheels is named after its model, "BotCar_7").
void NameCars(std::vector<RaceCarResult>& cars) {
    GameplayManager* session = GameplayManager::Instance();
    const auto* data = TorvaneArcadeRacing::Singletons::GameDataManager::Instance();
    if (!session) return;
    for (RaceCarResult& car : cars) {
        if (car.player) {
            const int index = data ? data->currentSelectedCarIndex : 0;
            const CarStatsData* stats = data ? data->FindCarStats(index) : nullptr;
            car.car = stats && !stats->displayName.empty() ? stats->displayName : fmt::format("Car {}", index + 1);
            continue;
        }
        const auto slot = static_cast<size_t>(car.slot);
        if (slot >= session->playersSphereFollowers.size()) continue;
        const auto* follower = session->playersSphereFollowers[slot].Get();
        const auto* wheels = follower ? follower->wheelsController.Get() : nullptr;
        if (!wheels || wheels->transform().children().empty()) continue;
        const std::string body = wheels->transform().children().front()->gameObject().name();
        constexpr std::string_view kPrefix = "BotCar_";
        // "BotCar_7" passes 7 to the library. Without the prefix, or when the library gives back
        // an empty name, the object's own name is used.
        if (body.rfind(kPrefix, 0) == 0)
            car.car = Content::Cars::CarModelLibrary::BotDisplayName(std::atoi(body.c_str() + kPrefix.size()));
        if (car.car.empty()) car.car = body;
    }
}

// Finishers by time, the rest behind them in the order the race last had them.
void SortByFinish(std::vector<RaceCarResult>& cars) {
    std::stable_sort(cars.begin(), cars.end(), [](const RaceCarResult& a, const RaceCarResult& b) {
        // When just one of the two has a time, it goes first. With A at 41.2, B without a time and
        // C at 40.9 the order is C, A, B, even if B was leading.
        if (a.finishTime.has_value() != b.finishTime.has_value()) return a.finishTime.has_value();
        if (a.finishTime && *a.finishTime != *b.finishTime) return *a.finishTime < *b.finishTime;
        // Reached by two cars without a time, or by two that crossed in the same frame, where the
        // race's own position breaks the tie.
        return a.position < b.position;
    });
}

std::string TimeText(const RaceCarResult& car) {
    return car.finishTime ? fmt::format("{:.2f} s", *car.finishTime) : std::string("DNF");
}

}  // namespace

bool RaceReport::finished() const {
    // The size test matters: all_of is true for an empty list, so a report whose track never
    // loaded would otherwise count as finished.
    return cars.size() == kCarCount && std::all_of(cars.begin(), cars.end(), [](const RaceCarResult& c) {
               return c.finishTime.has_value();
           });
}

const RaceCarResult* RaceReport::playerCar() const {
    // The pointer goes into cars, so it holds only while the report lives and the list is
    // unchanged. Null when the player's car was never observed.
    for (const RaceCarResult& car : cars)
        if (car.player) return &car;
    return nullptr;
}

RaceReport PlayAutopilotRace(const RaceReportOptions& options) {
    Content::Visuals::RaceRunOptions runOptions;
    runOptions.seed = static_cast<unsigned>(options.seed);
    runOptions.playerCar = options.car;
    runOptions.aiDriver = options.driver == RaceDriver::AI;
    runOptions.level = options.level;
    runOptions.startAt = kStartAt;
    // Nothing draws the race; only a recording hears it.
    runOptions.presented = options.presented || !options.recordAudioFile.empty();
    // The order of declaration matters: locals are destroyed in reverse, so the run goes before
    // the audio system it was given, and the audio system before the writer its callback points
    // to.
    std::unique_ptr<Engine::WavWriter> recording;
    std::unique_ptr<Engine::AudioSystem> audio;
    if (!options.recordAudioFile.empty()) {
        recording = std::make_unique<Engine::WavWriter>(options.recordAudioFile, kRecordingRate);
        if (!recording->ok()) Engine::Log::Error("Cannot write the recording to " + options.recordAudioFile);
        audio = std::make_unique<Engine::AudioSystem>([writer = recording.get()]() -> std::unique_ptr<Engine::AudioBackend> {
            std::string error;
            auto loopback = Engine::OpenALBackend::OpenLoopback(
                kRecordingRate, [writer](const float* s, int frames) { writer->WriteStereo(s, frames); }, error);
            if (!loopback) Engine::Log::Error("Cannot record the race's sound: " + error);
            return loopback;
        });
        runOptions.audioSystem = audio.get();
    }
    Content::Visuals::RaceRun run(runOptions, nullptr);
    RaceReport report;
    // A race without a track can never finish; say so now instead of simulating to the limit. A
    // level's track arrives a few frames after its scene, as the level manager loads it.
    do run.StepFrame();
    while (!run.HasTrack() && run.time() < kStartAt * 0.5);
    // The wait above gives up at half the start delay, 0.5 s of run time, so no frame after the
    // start signal goes by unobserved.
    if (!run.HasTrack()) {
        report.trackLoaded = false;
        return report;
    }
    Watch watch;
    const double end = kStartAt + options.timeLimit;
    while (!AllFinished(watch) && run.time() < end) {
        run.StepFrame();
        // Frames before the signal have to be stepped but are not observed, so no car gets a
        // finish time of zero or less.
        if (run.time() > kStartAt) Observe(watch, run.time() - kStartAt);
    }
    report.track = TrackDisplayName(run.trackScene(), run.trackNumber());
    report.seed = options.seed;
    report.timeLimit = options.timeLimit;
    // Clamped because a negative time limit ends the loop before the signal: a limit of -0.25
    // stops the run near 0.75, which would give -0.25.
    report.raceTime = std::max(0.0, run.time() - kStartAt);
    report.cars = SeenCars(watch);
    NameCars(report.cars);
    SortByFinish(report.cars);
    // Places as the cars crossed the line. The race's own standings stop at the player's finish,
    // so bots still racing then would keep the order they had at that moment.
    for (size_t i = 0; i < report.cars.size(); ++i) report.cars[i].position = static_cast<int>(i);
    if (recording) {
        recording->Close();
        Engine::Log::Info(fmt::format("Recorded {:.1f} s of the race's sound to {} (peak {:.2f}, {} clipped samples)",
                                      double(recording->frames()) / kRecordingRate, options.recordAudioFile,
                                      recording->peak(), recording->clippedSamples()));
    }
    return report;
}

std::string FormatStandings(const RaceReport& report) {
    std::string out =
        fmt::format("Race on {} (seed {}): {}\n\n", report.track, report.seed,
                    report.finished() ? "finished" : fmt::format("stopped after {:.0f} s", report.timeLimit));
    // The widths here and in the row format below must match for the columns to line up. They are
    // minimums, so a car name over 16 characters pushes the rest of its row to the right.
    out += fmt::format("{:<4} {:<4} {:<7} {:<16} {:>9} {:>7}\n", "Pos", "Slot", "Driver", "Car", "Time",
                       "Crashes");
    for (const RaceCarResult& car : report.cars)
        out += fmt::format("{:<4} {:<4} {:<7} {:<16} {:>9} {:>7}\n", car.position + 1, car.slot,
                           car.player ? "player" : "bot", car.car, TimeText(car), car.crashes);
    return out;
}

std::string FormatStandingsJson(const RaceReport& report) {
    nlohmann::json cars = nlohmann::json::array();
    for (const RaceCarResult& car : report.cars)
        cars.push_back({{"slot", car.slot},
                        {"type", car.player ? "player" : "bot"},
                        {"car", car.car},
                        {"position", car.position + 1},
                        {"finished", car.finishTime.has_value()},
                        {"finishTime", car.finishTime ? nlohmann::json(*car.finishTime) : nlohmann::json()},
                        {"crashes", car.crashes}});
    // A default-constructed json is null, so playerPosition and finishTime keep their keys in the
    // output even when there is no value.
    const RaceCarResult* player = report.playerCar();
    nlohmann::json out = {{"track", report.track},
                          {"seed", report.seed},
                          {"finished", report.finished()},
                          {"raceTime", report.raceTime},
                          {"playerPosition", player ? nlohmann::json(player->position + 1) : nlohmann::json()},
                          {"cars", cars}};
    return out.dump(2) + "\n";
}

int RunRaceReport(const RaceReportOptions& options, bool json) {
    const RaceReport report = PlayAutopilotRace(options);
    // Tested first, since such a report has no cars and would otherwise be printed and returned as
    // a timeout.
    if (!report.trackLoaded) {
        std::fputs("braxel-voltrix: the race cannot start: its track could not be loaded (see the log)\n", stderr);
        return kRaceCannotStartExitCode;
    }
    const std::string text = json ? FormatStandingsJson(report) : FormatStandings(report);
    std::fputs(text.c_str(), stdout);
    if (report.finished()) return kRaceFinishedExitCode;
    Engine::Log::Warning(fmt::format("The race was not over after {} s of game time", options.timeLimit));
    return kRaceTimedOutExitCode;
}

}  // namespace Voltrix
