// The built game, run as the player runs it.

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ProcessRunner.h"
#include "platform/storage/StorageTestSupport.h"

#include <cstdlib>

using StorageTest::TempFolder;
using VoltrixTest::ProcessEnv;
using VoltrixTest::RunProcess;

namespace {

// No display of any kind: the variables SDL and libwayland look at, and an empty runtime folder
// so no Wayland socket is found by its default name.
ProcessEnv NoDisplay(const std::string& runtimeDir) {
    // The first inner braces fill `unset` and the second fill `set`, so this line depends on the
    // field order in ProcessEnv.
    return {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"XDG_RUNTIME_DIR", runtimeDir}}};
}

}  // namespace

TEST(GameBinary, HeadlessRunsTheGivenFramesAndExitsCleanly) {
    TempFolder data;
    // `--data-dir` puts the log under the temporary folder, which is where the `state/` check
    // below looks for it.
    auto r = RunProcess(VX_GAME_BINARY, {"--headless", "--frames", "10", "--data-dir", data.path().string()},
                        NoDisplay(data.path().string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Quit after 10 frames"), std::string::npos) << r.err;
    // The log also goes to the state folder.
    const std::string log = StorageTest::ReadText(data / "state/braxel-voltrix.log");
    EXPECT_NE(log.find("Quit after 10 frames"), std::string::npos) << log;
}

// Two runs with opposite expectations: the first must print the statistics, the second must not,
// so a game that logged them on every run would fail here.
TEST(GameBinary, StatsAreLoggedAtTheEndOnlyWhenAskedFor) {
    TempFolder data;
    auto r = RunProcess(VX_GAME_BINARY,
                        {"--headless", "--frames", "12", "--stats", "--data-dir", data.path().string()},
                        NoDisplay(data.path().string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Only the frame count is pinned, 12 as asked for on the command line; the mean itself depends
    // on the machine, so the match ends before the number.
    EXPECT_NE(r.err.find("Frame stats: 12 frames, mean "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("99th percentile"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("draw calls"), std::string::npos) << r.err;
    auto quiet =
        RunProcess(VX_GAME_BINARY, {"--headless", "--frames", "3", "--data-dir", data.path().string()},
                   NoDisplay(data.path().string()));
    EXPECT_EQ(quiet.err.find("Frame stats"), std::string::npos) << quiet.err;
}

// One virtual second must come to exactly 60 frames, a step of 1/60 s each, so the count does not
// depend on how fast the machine runs.
TEST(GameBinary, HeadlessQuitAfterCountsVirtualSeconds) {
    TempFolder data;
    auto r =
        RunProcess(VX_GAME_BINARY, {"--headless", "--quit-after", "1", "--data-dir", data.path().string()},
                   NoDisplay(data.path().string()));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Quit after 60 frames"), std::string::npos) << r.err;
}

TEST(GameBinary, ScreenshotWritesAPngOfTheRaceWithoutADisplay) {
    TempFolder data;
    const std::string shot = (data / "shot.png").string();
    auto r = RunProcess(
        VX_GAME_BINARY,
        {"--screenshot", shot, "--at", "0.2", "--size", "320x180", "--data-dir", data.path().string()},
        NoDisplay(data.path().string()));
    // Both conditions are needed to skip: a non-zero exit for another reason goes on to the
    // assertion below and fails there, with the game's output as the message.
    if (r.exitCode != 0 && r.err.find("no offscreen GL context") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL on this machine";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = StorageTest::ReadText(data / "shot.png");
    // This has to be an ASSERT: `substr(1, 3)` below throws on an empty string, so the test must
    // stop here when the file is missing or empty.
    ASSERT_GT(png.size(), 1000u);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(GameBinary, VersionPrintsTheVersion) {
    auto r = RunProcess(VX_GAME_BINARY, {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // The whole of stdout is compared, so a single extra line printed before or after the version
    // fails the test.
    EXPECT_EQ(r.out, std::string("braxel-voltrix ") + VX_APP_VERSION + "\n");
}

TEST(GameBinary, WithoutADisplaySaysSoInOneLineAndExitsOne) {
    TempFolder data;
    auto r =
        RunProcess(VX_GAME_BINARY, {"--data-dir", data.path().string()}, NoDisplay(data.path().string()));
    EXPECT_EQ(r.exitCode, 1);
    // Equality rather than a search: a log line on stderr ahead of the message would break the
    // promise of one line.
    EXPECT_EQ(r.err, std::string(Voltrix::kNoDisplayMessage) + "\n");
}

TEST(GameBinary, OffscreenDriverCountsAsNoDisplayForPlay) {
    TempFolder data;
    ProcessEnv env = NoDisplay(data.path().string());
    env.set.push_back({"SDL_VIDEODRIVER", "offscreen"});
    // Replaces the list from NoDisplay, which also removes SDL_VIDEODRIVER. Without this the
    // variable would be both removed and set, and the result would hang on which of the two
    // RunProcess does last.
    env.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    // `--frames 2` bounds the run, so a game that wrongly accepted the driver would quit by itself
    // instead of waiting for the timeout.
    auto r = RunProcess(VX_GAME_BINARY, {"--data-dir", data.path().string(), "--frames", "2"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(Voltrix::kNoDisplayMessage), std::string::npos) << r.err;
}

TEST(GameBinary, UsageErrorsAndUnfinishedFeaturesExitTwo) {
    // Each case pairs a command line with a fragment that stderr must contain. `args` must not be
    // empty, because the failure message below calls `front()` on it.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The fragment for level 9999 stops before the highest level number, so adding levels to the
    // game does not break it.
    const Case cases[] = {
        {{"--size", "banana"}, "--size"},
        {{"--frames", "-3"}, "--frames"},
        {{"--no-such-flag"}, "no-such-flag"},
        {{"--json"}, "--race"},
        {{"--level", "3"}, "--level without --race or --screenshot is not available yet"},
        {{"--race", "--level", "9999"}, "--level 9999: the game has levels 1 to"},
    };
    for (const Case& c : cases) {
        auto r = RunProcess(VX_GAME_BINARY, c.args);
        // Exit code 2 keeps a wrong command line apart from the 1 that the tests above expect when
        // there is no display.
        EXPECT_EQ(r.exitCode, 2) << c.args.front();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(GameBinary, OpensAWindowRunsFramesAndClosesUnderX) {
    const char* display = std::getenv("DISPLAY");
    // The null test must come first, as `getenv` returns null for an unset variable; a variable
    // that is set but empty counts as no display too.
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test runs the suite under xvfb-run)";
    TempFolder data;
    // DISPLAY is left alone while the Wayland and driver variables are removed, so that SDL
    // settles on X11, which the "on x11" check below confirms.
    auto r = RunProcess(VX_GAME_BINARY, {"--frames", "5", "--no-vsync", "--data-dir", data.path().string()},
                        {{"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("on x11"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Quit after 5 frames"), std::string::npos) << r.err;
}
