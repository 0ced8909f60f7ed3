/*
 * Turns the program's arguments into LaunchOptions, or into text to print and an exit code. Flags
 * and file names are bound straight to the options, while numbers, sizes and choices first land as
 * strings in RawOptions. Validators run the parsing functions below on those strings during the
 * parse, so a bad value ends there with a readable message. Only after a clean parse does Convert
 * run the same functions again to store typed values, relying on the checks already made.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

namespace Voltrix {
namespace {

// The --size error text spells out both limits, so a change here needs the same change there.
constexpr int kMinWindowEdge = 160;
constexpr int kMaxWindowEdge = 16384;

// A validator that accepts what `parse` accepts, with `expected` as the error's wording.
template <class Parse>
CLI::Validator Accepts(Parse parse, std::string expected) {
    // The lambda holds copies because the option keeps it and calls it during the parse, long
    // after this function has returned. CLI11 reads an empty result as accepted and any other text
    // as the error.
    return CLI::Validator(
        [parse, expected](std::string& value) -> std::string {
            return parse(value) ? std::string() : "expected " + expected + ", got '" + value + "'";
        },
        "", "");
}

// The upper bound lets Convert narrow the number to int without overflow, so each caller must pass
// a max that fits one. Zero is refused: "0" gives nothing, "1" gives 1.
std::optional<uint64_t> ParsePositive(std::string_view text, uint64_t max) {
    auto n = ParseWholeNumber(text);
    if (!n || *n < 1 || *n > max) return std::nullopt;
    return n;
}

// An empty string here means the option was not given, since every validator on these fields
// refuses empty text. CLI11 writes into the members by reference, so the object must stay alive
// until the parse is over.
struct RawOptions {
    std::string seed, size, frames, quitAfter, level, at, car, driver;
    bool windowed = false, fullscreen = false, portrait = false, landscape = false;
    bool noVsync = false, version = false;
};

void AddWindowOptions(CLI::App& app, RawOptions& raw) {
    // Convert never reads this flag; it is registered so that --fullscreen can exclude it, which
    // makes giving both a usage error.
    auto* windowed =
        app.add_flag("--windowed", raw.windowed, "Play in a window (the default)")->group("Window");
    app.add_flag("--fullscreen", raw.fullscreen, "Play fullscreen at the desktop's resolution")
        ->group("Window")
        ->excludes(windowed);
    app.add_option("--size", raw.size,
                   "Window size, e.g. 540x960; without --portrait/--landscape its shape picks one")
        ->type_name("WxH")
        ->group("Window")
        ->check(Accepts([](const std::string& s) { return ParseWindowSize(s).has_value(); },
                        "WxH with whole numbers from 160 to 16384"));
    auto* portrait =
        app.add_flag("--portrait", raw.portrait, "Start in portrait: a tall 9:16 window (the default)")
            ->group("Window");
    app.add_flag("--landscape", raw.landscape, "Start in landscape: a wide 16:9 window")
        ->group("Window")
        ->excludes(portrait);
    app.add_flag("--no-vsync", raw.noVsync, "Do not wait for the display's refresh; pace frames instead")
        ->group("Window");
}

void AddRunOptions(CLI::App& app, LaunchOptions& o, RawOptions& raw) {
    app.add_option("--data-dir", o.dataDir,
                   "Keep settings, saves and logs under DIR instead of the XDG folders")
        ->type_name("DIR")
        // An empty DIR would quietly mean the player's own folders, the opposite of what was asked.
        ->check(Accepts([](const std::string& s) { return !s.empty(); }, "a folder"));
    app.add_option("--seed", raw.seed, "Seed for the game's random numbers, for repeatable runs")
        ->type_name("N")
        ->check(Accepts([](const std::string& s) { return ParseWholeNumber(s).has_value(); },
                        "a whole number from 0 up"));
    app.add_flag("--headless", o.headless,
                 "Run without a window on a virtual clock, 1/60 s per frame, as fast as possible");
    app.add_option("--frames", raw.frames, "Quit after N frames")
        ->type_name("N")
        ->check(Accepts([](const std::string& s) { return ParsePositive(s, INT_MAX).has_value(); },
                        "a whole number from 1 up"));
    app.add_flag("--stats", o.stats,
                 "At the end, log the frames, mean and 99th-percentile frame time, draw calls and triangles");
    // Unlike --frames, zero is accepted here, because ParseSeconds allows it.
    app.add_option("--quit-after", raw.quitAfter, "Quit after SECONDS of game clock (virtual when headless)")
        ->type_name("SECONDS")
        ->check(
            Accepts([](const std::string& s) { return ParseSeconds(s).has_value(); }, "a number of seconds"));
}

void AddLaterOptions(CLI::App& app, LaunchOptions& o, RawOptions& raw) {
    auto* race =
        app.add_flag("--race", o.race, "Play one race with the autopilot driving and print the standings");
    app.add_flag("--json", o.json, "With --race: print the report as JSON")->needs(race);
    app.add_option("--car", raw.car, "With --race: the player's car, 0 to 9 (catalogue order)")
        ->type_name("C")
        ->needs(race)
        ->check(Accepts([](const std::string& s) { return ParseCarIndex(s).has_value(); },
                        "a car number from 0 to 9"));
    app.add_option("--driver", raw.driver,
                   "With --race: who drives the player's car, the autopilot (full throttle, centre lane) or ai "
                   "(the bots' driver)")
        ->type_name("autopilot|ai")
        ->needs(race)
        ->check(Accepts([](const std::string& s) { return ParseDriver(s).has_value(); }, "autopilot or ai"));
    app.add_option("--record-audio", o.recordAudioFile,
                   "With --race: record the race's sound, as a player would hear it, to a WAV FILE")
        ->type_name("FILE")
        ->needs(race)
        ->check(Accepts([](const std::string& s) { return !s.empty(); }, "a file name"));
    // This option works with either of two others, which a plain needs() cannot express, so
    // UnavailableFeature checks the pairing after the parse.
    app.add_option("--level", raw.level, "With --race or --screenshot: play level N (1 is the first level)")
        ->type_name("N")
        ->check(Accepts([](const std::string& s) { return ParsePositive(s, 1000000).has_value(); },
                        "a level number from 1 up"));
    auto* shot = app.add_option("--screenshot", o.screenshotFile, "Save a PNG of the game to FILE and quit")
                     ->type_name("FILE")
                     ->check(Accepts([](const std::string& s) { return !s.empty(); }, "a file name"));
    auto* at = app.add_option("--at", raw.at, "With --screenshot: when to take it, in seconds of game time")
                   ->type_name("SECONDS")
                   ->check(Accepts(
                       [](const std::string& s) {
                           // The limit itself is allowed: 600 passes, 600.5 is refused.
                           auto seconds = ParseSeconds(s);
                           return seconds && *seconds <= kMaxScreenshotSeconds;
                       },
                       fmt::format("a number of seconds from 0 to {:.0f}", kMaxScreenshotSeconds)));
    // The need runs both ways, so either flag alone is a usage error and a screenshot file from
    // the command line comes with its moment.
    shot->needs(at);
    at->needs(shot);
}

// Call this only after a successful parse. The unchecked dereferences hold because each string
// passed its validator; loosening a check there would leave an empty optional to be dereferenced
// here.
void Convert(const RawOptions& raw, LaunchOptions& o) {
    if (!raw.seed.empty()) o.seed = *ParseWholeNumber(raw.seed);
    if (!raw.size.empty()) o.size = ParseWindowSize(raw.size);
    if (!raw.frames.empty()) o.frames = static_cast<int>(*ParseWholeNumber(raw.frames));
    if (!raw.quitAfter.empty()) o.quitAfterSeconds = ParseSeconds(raw.quitAfter);
    if (!raw.level.empty()) o.level = static_cast<int>(*ParseWholeNumber(raw.level));
    if (!raw.at.empty()) o.screenshotAtSeconds = ParseSeconds(raw.at);
    if (!raw.car.empty()) o.car = ParseCarIndex(raw.car);
    if (!raw.driver.empty()) o.driver = *ParseDriver(raw.driver);
    o.fullscreen = raw.fullscreen;
    o.vsync = !raw.noVsync;
    // With neither flag the orientation stays unset, which lets ApplyStartOrientation fall back to
    // the shape of --size or the saved choice.
    if (raw.portrait) o.orientation = Orientation::Portrait;
    if (raw.landscape) o.orientation = Orientation::Landscape;
}

}  // namespace

std::optional<uint64_t> ParseWholeNumber(std::string_view text) {
    // from_chars takes no space, base prefix or trailing text; the first-digit check rules out signs.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: a number beyond 64 bits sets ec, while "12x" parses as 12 without
    // error and shows only in end stopping at the x.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The first-character check keeps out "-1", "inf" and "nan", which from_chars would read. ".5"
// gives 0.5 and "1e3" gives 1000, but a lone "." fails.
std::optional<double> ParseSeconds(std::string_view text) {
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseCarIndex(std::string_view text) {
    auto n = ParseWholeNumber(text);
    // The comparison comes before the cast, so a huge number such as 4294967296 is refused instead
    // of wrapping round to car 0.
    if (!n || *n > static_cast<uint64_t>(kCarCount - 1)) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<RaceDriverChoice> ParseDriver(std::string_view text) {
    if (text == "autopilot") return RaceDriverChoice::Autopilot;
    if (text == "ai") return RaceDriverChoice::AI;
    return std::nullopt;
}

// For "540x960" the split is at index 3, giving "540" and "960". A missing side, as in "540x",
// becomes empty text, and a second x stays in the height; ParseWholeNumber refuses both.
std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto width = ParseWholeNumber(text.substr(0, x));
    auto height = ParseWholeNumber(text.substr(x + 1));
    auto inRange = [](const std::optional<uint64_t>& n) {
        return n && *n >= kMinWindowEdge && *n <= kMaxWindowEdge;
    };
    if (!inRange(width) || !inRange(height)) return std::nullopt;
    return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// The caller puts the returned text in the middle of its own message, so it must read as a noun
// phrase.
std::string UnavailableFeature(const LaunchOptions& o) {
    // A level is chosen for one headless race or picture; the game itself plays on from the save.
    if (o.level && !o.race && o.screenshotFile.empty()) return "--level without --race or --screenshot";
    return {};
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CommandLineResult result;
    RawOptions raw;
    CLI::App app("Braxel: Voltrix, an arcade stunt racer.", "braxel-voltrix");
    app.footer(
        "Settings, saves and logs live in $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_STATE_HOME\n"
        "(by default ~/.config, ~/.local/share and ~/.local/state), each in braxel-voltrix/.");
    app.add_flag("--version", raw.version, "Print the version and quit");
    AddRunOptions(app, result.options, raw);
    AddWindowOptions(app, raw);
    AddLaterOptions(app, result.options, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help by throwing, with code 0 and its text sent to out. Its various
        // nonzero codes all become kUsageExitCode.
        std::ostringstream out, err;
        const int code = app.exit(e, out, err);
        result.exitNow = true;
        result.exitCode = code == 0 ? 0 : kUsageExitCode;
        result.output = out.str();
        result.error = err.str();
        return result;
    }
    // Tested only after the whole line has parsed, so --version beside an unknown flag is still a
    // usage error.
    if (raw.version) {
        result.exitNow = true;
        result.output = std::string("braxel-voltrix ") + VX_APP_VERSION + "\n";
        return result;
    }
    Convert(raw, result.options);
    return result;
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& argsWithoutProgram) {
    // CLI11 skips the first argument as the program's name, so without this entry the first real
    // one would be lost.
    std::vector<const char*> argv{"braxel-voltrix"};
    for (const std::string& a : argsWithoutProgram) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace Voltrix
