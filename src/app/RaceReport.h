#pragma once
// `--race`: one race on the proving ground, played headless on the virtual clock with the
// autopilot at the player's wheel, then the standings as a table or as JSON.
//
// The autopilot is the held finger: full throttle from the start signal, the finger resting on
// the centre of the screen, so the car keeps to the middle lane and never steers around anything.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Voltrix {

struct RaceCarResult {
    int slot = 0;  // start slot; the player starts on the last one
    bool player = false;
    std::string car;                   // the name a player sees: "Sparkhatch", "Taxi"
    int position = -1;                 // 0 is the winner
    std::optional<double> finishTime;  // seconds from the start signal; empty: did not finish
    int crashes = 0;
};

struct RaceReport {
    std::string track;
    uint64_t seed = 0;
    double timeLimit = 0.0;
    double raceTime = 0.0;            // seconds from the start signal to the end of the run
    std::vector<RaceCarResult> cars;  // in finishing order
    bool trackLoaded = true;           // false: the race could not start, nothing was raced

    bool finished() const;  // six cars, every one over the line
    const RaceCarResult* playerCar() const;
};

// Who drives the player's car: the held finger (full throttle, centre lane) or the bots' AI.
enum class RaceDriver { Autopilot, AI };

struct RaceReportOptions {
    uint64_t seed = 7;
    int car = 0;  // the player's car, catalogue index 0 to 9
    RaceDriver driver = RaceDriver::Autopilot;
    // The level a player sees, 1 being the first of the play order; empty: the proving ground.
    std::optional<int> level;
    double timeLimit = 300.0;  // game seconds from the start signal before the run gives up
    // Records the mix through the loopback output (44.1 kHz stereo WAV); empty: silent.
    std::string recordAudioFile;
    // Works out everything that only presents the cars (sparks, wheel spin) although nothing
    // shows it, as a windowed race does; a recording does so anyway. For checking that skipping
    // it changes no race.
    bool presented = false;
};

// Exit codes of `--race`: the race ran to the end, the game could not start it (its track
// cannot be read), or the limit cut it short.
inline constexpr int kRaceFinishedExitCode = 0;
inline constexpr int kRaceCannotStartExitCode = 1;
inline constexpr int kRaceTimedOutExitCode = 3;

RaceReport PlayAutopilotRace(const RaceReportOptions& options);

std::string FormatStandings(const RaceReport& report);
std::string FormatStandingsJson(const RaceReport& report);

// Plays the race, prints the report to stdout and returns the exit code.
int RunRaceReport(const RaceReportOptions& options, bool json);

}  // namespace Voltrix
