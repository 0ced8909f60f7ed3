/*
 * These tests pin down what the command line accepts and how it answers. Most of them pass a list
 * of arguments to ParseCommandLine and check either the parsed options or the early exit with its
 * code and text. Two neighbours are tested as well: UnavailableFeature, which judges options that
 * parsed correctly, and ParseWindowSize, which is called directly for its exact limits.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Voltrix::CommandLineResult;
using Voltrix::Orientation;
using Voltrix::ParseCommandLine;

TEST(CommandLine, NoArgumentsMeansAWindowedLandscapeGameWithVsync) {
    CommandLineResult r = ParseCommandLine(std::vector<std::string>{});
    ASSERT_FALSE(r.exitNow) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_TRUE(r.options.vsync);
    // Orientation, size and frames stay unset rather than taking a default value, so a caller can
    // tell "not given" from a given value.
    EXPECT_FALSE(r.options.orientation.has_value());
    EXPECT_FALSE(r.options.size.has_value());
    EXPECT_FALSE(r.options.frames.has_value());
    EXPECT_EQ(Voltrix::UnavailableFeature(r.options), "");
}

TEST(CommandLine, ValidFlagsReachTheOptions) {
    // The seed is the largest 64-bit number, 2^64 - 1, which a signed or floating-point parse
    // would not keep. The size has a capital X, which is accepted like the small one.
    CommandLineResult r = ParseCommandLine(std::vector<std::string>{
        "--data-dir", "/tmp/x", "--seed", "18446744073709551615", "--size", "720X1280", "--fullscreen",
        "--portrait", "--headless", "--frames", "10", "--quit-after", "2.5", "--no-vsync"});
    ASSERT_FALSE(r.exitNow) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.dataDir, "/tmp/x");
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, UINT64_MAX);
    ASSERT_TRUE(o.size.has_value());
    EXPECT_EQ(o.size->width, 720);
    EXPECT_EQ(o.size->height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.orientation, Orientation::Portrait);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    // A missing value would read as 0 here and fail the comparison.
    EXPECT_DOUBLE_EQ(o.quitAfterSeconds.value_or(0), 2.5);
    EXPECT_FALSE(o.vsync);
}

// An empty string means that nothing is unavailable. A lone --level still parses without an error;
// the complaint comes only from UnavailableFeature, and either --race or --screenshot removes it.
TEST(CommandLine, OnlyALevelForTheGameItselfIsReportedUnavailable) {
    struct Case {
        std::vector<std::string> args;
        std::string feature;
    };
    const Case cases[] = {
        {{"--race"}, ""},
        {{"--race", "--json"}, ""},
        {{"--level", "7"}, "--level without --race or --screenshot"},
        {{"--race", "--level", "7"}, ""},
        {{"--screenshot", "a.png", "--at", "1", "--level", "2"}, ""},
        {{"--screenshot", "a.png", "--at", "0"}, ""},
    };
    for (const Case& c : cases) {
        CommandLineResult r = ParseCommandLine(c.args);
        // Stops at the first case that does not parse, since its options would say nothing about
        // the feature.
        ASSERT_FALSE(r.exitNow) << c.feature << ": " << r.error;
        EXPECT_EQ(Voltrix::UnavailableFeature(r.options), c.feature);
    }
    CommandLineResult shot =
        ParseCommandLine(std::vector<std::string>{"--screenshot", "a.png", "--at", "12.5"});
    EXPECT_EQ(shot.options.screenshotFile, "a.png");
    EXPECT_DOUBLE_EQ(shot.options.screenshotAtSeconds.value_or(-1), 12.5);
    // The level reaches the options even in the combination reported as unavailable above.
    EXPECT_EQ(ParseCommandLine(std::vector<std::string>{"--level", "7"}).options.level, 7);
}

TEST(CommandLine, InvalidCommandLinesAreUsageErrorsThatNameTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    };
    // `mention` is the flag the error must name, which is not always the one typed: --json alone
    // must point to --race, and --screenshot without a time to --at. Of two flags that exclude
    // each other, these cases expect the second one. A negative number is tried both as a separate
    // argument and after an equals sign.
    const Case cases[] = {
        {{"--size", "banana"}, "--size"},
        {{"--size", "1280x"}, "--size"},
        {{"--size", "x720"}, "--size"},
        {{"--size", "1280x720x3"}, "--size"},
        {{"--size", "-1280x720"}, "--size"},
        {{"--size", "1280 x720"}, "--size"},
        {{"--size", "100x100"}, "--size"},    // too small to play in
        {{"--size", "99999x720"}, "--size"},  // larger than any framebuffer
        {{"--size", "0x0"}, "--size"},
        {{"--size", "1e3x720"}, "--size"},
        {{"--size"}, "--size"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames=-5"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "010x"}, "--frames"},
        {{"--frames", "0x10"}, "--frames"},  // no hex
        {{"--frames", "99999999999"}, "--frames"},
        {{"--quit-after", "nan"}, "--quit-after"},
        {{"--quit-after", "inf"}, "--quit-after"},
        {{"--quit-after", "-1"}, "--quit-after"},
        {{"--seed", "-1"}, "--seed"},  // would wrap to a huge seed otherwise
        {{"--seed", "12abc"}, "--seed"},
        {{"--level", "0"}, "--level"},
        {{"--windowed", "--fullscreen"}, "--fullscreen"},
        {{"--portrait", "--landscape"}, "--landscape"},
        {{"--json"}, "--race"},
        {{"--screenshot", "a.png"}, "--at"},
        {{"--at", "3"}, "--screenshot"},
        {{"--screenshot", "a.png", "--at", "1e18"}, "--at"},  // overflowed the frame counter
        {{"--screenshot", "a.png", "--at", "600.5"}, "--at"},
        {{"--screenshot", "", "--at", "1"}, "--screenshot"},  // would start a window instead
        {{"--data-dir", ""}, "--data-dir"},                   // would use the player's own folders
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const Case& c : cases) {
        CommandLineResult r = ParseCommandLine(c.args);
        std::string joined;
        // Only for the failure messages, so that a failing case can be told from the others.
        for (const auto& a : c.args) joined += a + " ";
        // Expectations rather than assertions, so one wrong case does not hide those after it.
        EXPECT_TRUE(r.exitNow) << joined;
        EXPECT_EQ(r.exitCode, Voltrix::kUsageExitCode) << joined;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << joined << "-> " << r.error;
    }
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
    CommandLineResult help = ParseCommandLine(std::vector<std::string>{"--help"});
    EXPECT_TRUE(help.exitNow);
    EXPECT_EQ(help.exitCode, 0);
    // A new flag has to be added to this list by hand, or its absence from the help goes
    // unnoticed.
    for (const char* flag : {"--data-dir", "--seed", "--size", "--windowed", "--fullscreen", "--portrait",
                             "--landscape", "--headless", "--frames", "--quit-after", "--race", "--json",
                             "--level", "--screenshot", "--at", "--version"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;

    CommandLineResult version = ParseCommandLine(std::vector<std::string>{"--version"});
    EXPECT_TRUE(version.exitNow);
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, including the line break, whereas the help is only searched
    // for flag names.
    EXPECT_EQ(version.output, std::string("braxel-voltrix ") + VX_APP_VERSION + "\n");
}

TEST(CommandLine, WindowSizeParsing) {
    struct Case {
        const char* text;
        int width, height;  // 0 x 0: rejected
    };
    // Both limits are inclusive and hold for each side: 160 and 16384 pass, 159 and 16385 do not.
    // Signs, fractions and a trailing space are refused, so the text must be nothing but digits
    // around one x.
    const Case cases[] = {
        {"1280x720", 1280, 720},
        {"540X960", 540, 960},
        {"160x160", 160, 160},
        {"16384x16384", 16384, 16384},
        {"159x720", 0, 0},
        {"1280x16385", 0, 0},
        {"", 0, 0},
        {"x", 0, 0},
        {"+1280x720", 0, 0},
        {"1280x+720", 0, 0},
        {"1280x720 ", 0, 0},
        {"1280.5x720", 0, 0},
    };
    for (const Case& c : cases) {
        auto size = Voltrix::ParseWindowSize(c.text);
        // A width of 0 marks a rejected text, as no accepted size can have it.
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.text;
        } else {
            // Asserted, because the lines below read through the optional.
            ASSERT_TRUE(size.has_value()) << c.text;
            EXPECT_EQ(size->width, c.width) << c.text;
            EXPECT_EQ(size->height, c.height) << c.text;
        }
    }
}
