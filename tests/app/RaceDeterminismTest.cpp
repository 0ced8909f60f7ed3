// Same seed, same binary, same race: the headless report is byte for byte the same on every level,
// whether the two races run in two processes or one after the other in the same process. A speed-up
// in physics or in the ray casts that changed a race by accident breaks this before it ships.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "app/RaceReport.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/StorageTestSupport.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

using StorageTest::TempFolder;
using VoltrixTest::ProcessResult;
using VoltrixTest::RunProcess;

namespace {

constexpr int kUsageExitCode = 2;  // a level the game does not have, or no --level at all
constexpr int kMostLevels = 200;   // a bound on the walk, far beyond any catalogue

ProcessResult RaceOnce(const std::vector<std::string>& extra) {
    TempFolder data;
    std::vector<std::string> args{"--race", "--json", "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    VoltrixTest::ProcessEnv env{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                {{"XDG_RUNTIME_DIR", data.path().string()}}};
    return RunProcess(VX_GAME_BINARY, args, env, 120);
}

struct RacePair {
    ProcessResult first, second;
};

// Both at once: the two races share nothing but the binary, and the suite waits for one race.
RacePair RaceTwice(const std::vector<std::string>& extra) {
    auto first = std::async(std::launch::async, RaceOnce, extra);
    ProcessResult second = RaceOnce(extra);
    return {first.get(), second};
}

void ExpectSameRace(const RacePair& races, const std::string& what) {
    ASSERT_NE(races.first.exitCode, -1) << what << " did not finish: " << races.first.err;
    EXPECT_EQ(races.first.exitCode, races.second.exitCode) << what;
    EXPECT_FALSE(races.first.out.empty()) << what << " printed no report: " << races.first.err;
    EXPECT_EQ(races.first.out, races.second.out) << what << " played two different races";
}

}  // namespace

// The levels are asked of the game itself, one after the other until it refuses a number, so a
// level added to the catalogue is covered without touching this test.
TEST(RaceDeterminism, EveryLevelPlaysTheSameRaceTwiceForTheSameSeed) {
    int levels = 0;
    for (int level = 1; level <= kMostLevels; ++level) {
        const std::vector<std::string> args{"--level", std::to_string(level), "--seed", "11"};
        const RacePair races = RaceTwice(args);
        if (races.first.exitCode == kUsageExitCode) break;
        ExpectSameRace(races, "level " + std::to_string(level));
        ++levels;
    }
    if (levels == 0) {
        // A build whose races take no level has the one track every race is played on.
        ExpectSameRace(RaceTwice({"--seed", "11"}), "the race");
    }
}

TEST(RaceDeterminism, DifferentSeedsGiveDifferentGrids) {
    // Guards the test above: a report that ignored its race would be "deterministic" too.
    const ProcessResult a = RaceOnce({"--seed", "1"});
    const ProcessResult b = RaceOnce({"--seed", "2"});
    ASSERT_FALSE(a.out.empty()) << a.err;
    EXPECT_NE(a.out, b.out);
}

namespace {

class RaceDeterminismInProcess : public ::testing::Test {
protected:
    void SetUp() override { Engine::Prefs::UseFile(folder.path() / "prefs.json"); }
    void TearDown() override { Engine::Prefs::Reset(); }
    TempFolder folder;
};

}  // namespace

// Nothing of one race may leak into the next in the same process (statics, pools, caches kept
// for speed): the benchmarks and the game's next level both build a race after another.
TEST_F(RaceDeterminismInProcess, ARaceAfterAnotherIsTheSameRace) {
    Voltrix::RaceReportOptions options;
    options.seed = 5;
    const std::string first = Voltrix::FormatStandingsJson(Voltrix::PlayAutopilotRace(options));
    const std::string second = Voltrix::FormatStandingsJson(Voltrix::PlayAutopilotRace(options));
    EXPECT_EQ(first, second);
}

// A headless race leaves out what only presents the cars (sparks and their trigger contacts,
// wheel spin); none of it may feed back into the race, which must be the one a player would see.
TEST_F(RaceDeterminismInProcess, AHeadlessRaceIsTheRaceThatIsPresented) {
    for (const int level : {1, 4}) {
        Voltrix::RaceReportOptions options;
        options.seed = 3;
        options.level = level;
        options.driver = Voltrix::RaceDriver::AI;
        const std::string headless = Voltrix::FormatStandingsJson(Voltrix::PlayAutopilotRace(options));
        options.presented = true;
        const std::string presented = Voltrix::FormatStandingsJson(Voltrix::PlayAutopilotRace(options));
        EXPECT_EQ(headless, presented) << "level " << level;
    }
}
