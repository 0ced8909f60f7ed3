#pragma once
// The game's command line. Parsing never exits the process: the caller gets either the
// options or what to print and the exit code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Voltrix {

enum class Orientation { Portrait, Landscape };
enum class RaceDriverChoice { Autopilot, AI };

inline constexpr int kCarCount = 10;

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct LaunchOptions {
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::optional<WindowSize> size;
    bool fullscreen = false;
    std::optional<Orientation> orientation;
    bool vsync = true;
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> quitAfterSeconds;
    bool stats = false;  // frame-time and draw statistics in the log at the end
    // A race with the autopilot and its report; a level (parsed, run by later work); a screenshot.
    bool race = false;
    bool json = false;
    std::optional<int> car;  // catalogue index 0 to 9
    RaceDriverChoice driver = RaceDriverChoice::Autopilot;
    std::optional<int> level;
    std::string recordAudioFile;  // with --race: the race's sound mix as a WAV file
    std::string screenshotFile;
    std::optional<double> screenshotAtSeconds;
};

struct CommandLineResult {
    LaunchOptions options;
    bool exitNow = false;  // --help, --version or a usage error
    int exitCode = 0;
    std::string output;  // stdout (help, version)
    std::string error;   // stderr
};

// The latest moment `--at` may name: well past the end of any race, far below what the frame
// counter can hold.
inline constexpr double kMaxScreenshotSeconds = 600.0;

// Usage errors exit with this code, like most command-line tools.
inline constexpr int kUsageExitCode = 2;

CommandLineResult ParseCommandLine(int argc, const char* const* argv);
CommandLineResult ParseCommandLine(const std::vector<std::string>& argsWithoutProgram);

// "WxH" with whole numbers from 160 to 16384; nothing else (no signs, spaces or units).
std::optional<WindowSize> ParseWindowSize(std::string_view text);
std::optional<uint64_t> ParseWholeNumber(std::string_view text);
std::optional<double> ParseSeconds(std::string_view text);  // finite, >= 0
std::optional<int> ParseCarIndex(std::string_view text);     // 0 to 9
std::optional<RaceDriverChoice> ParseDriver(std::string_view text);  // "autopilot" or "ai"

// The first requested feature that this build cannot run yet, with its flag ("--race"), or empty.
std::string UnavailableFeature(const LaunchOptions& options);

}  // namespace Voltrix
