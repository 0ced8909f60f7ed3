// `--race`: the built game plays one race with the autopilot and reports the standings.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "app/RaceReport.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/StorageTestSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

using StorageTest::TempFolder;
using VoltrixTest::RunProcess;

namespace {

VoltrixTest::ProcessEnv NoDisplay(const std::string& runtimeDir) {
    // The first list is unset and the second is set. With WAYLAND_DISPLAY gone, a Wayland client
    // still tries a default socket under XDG_RUNTIME_DIR, so that is pointed at a folder of the
    // test's own.
    return {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"XDG_RUNTIME_DIR", runtimeDir}}};
}

// The folder object lives until RunProcess has returned, so each run has its own data directory
// and inherits no saved state from another run.
VoltrixTest::ProcessResult RunRace(const std::vector<std::string>& extra) {
    TempFolder data;
    std::vector<std::string> args{"--race", "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // A whole race is played here, so the limit is 120 seconds instead of the default 60.
    return RunProcess(VX_GAME_BINARY, args, NoDisplay(data.path().string()), 120);
}

}  // namespace

TEST(RaceReportBinary, JsonReportHasEveryCarFinishedInOrder) {
    auto r = RunRace({"--json", "--seed", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << "stdout is not one JSON object:\n" << r.out;
    EXPECT_EQ(report.value("seed", -1), 3);
    EXPECT_FALSE(report.value("track", std::string()).empty());
    EXPECT_TRUE(report.value("finished", false));
    const nlohmann::json& cars = report.at("cars");
    ASSERT_EQ(cars.size(), 6u) << r.out;

    std::vector<int> positions, slots;
    double lastTime = 0.0;
    int players = 0;
    for (const nlohmann::json& car : cars) {  // listed in finishing order
        ASSERT_TRUE(car.value("finished", false)) << car.dump();
        const double time = car.at("finishTime").get<double>();
        EXPECT_GE(time, lastTime) << car.dump();
        EXPECT_GT(time, 10.0) << "a lap of the proving ground cannot take so little: " << car.dump();
        lastTime = time;
        positions.push_back(car.at("position").get<int>());
        slots.push_back(car.at("slot").get<int>());
        EXPECT_FALSE(car.value("car", std::string()).empty()) << car.dump();
        if (car.at("type") == "player") {
            ++players;
            EXPECT_EQ(car.at("slot").get<int>(), 5);
            EXPECT_EQ(car.at("position"), report.at("playerPosition"));
        }
    }
    EXPECT_EQ(players, 1);
    // The race's own standings agree with the order the cars crossed the line.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6})) << r.out;
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(RaceReportBinary, TextReportIsATableOfSixCarsAndTheSeedRepeats) {
    auto first = RunRace({"--seed", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::istringstream lines(first.out);
    std::string line;
    int rows = 0;
    bool player = false;
    while (std::getline(lines, line)) {
        // A line counts as a car's row when it holds " s " or DNF; other lines, such as a heading,
        // are skipped.
        if (line.find(" s ") == std::string::npos && line.find("DNF") == std::string::npos) continue;
        ++rows;
        player = player || line.find("player") != std::string::npos;
    }
    EXPECT_EQ(rows, 6) << first.out;
    EXPECT_TRUE(player) << first.out;
    // The whole output is compared, so printing something that differs between runs, such as the
    // data folder's path, would break this.
    EXPECT_EQ(RunRace({"--seed", "3"}).out, first.out) << "the same seed plays the same race";
}

namespace {

// A race cut short in process, its preferences kept in a file of its own.
class RaceReportTimeOut : public ::testing::Test {
protected:
    void SetUp() override { Engine::Prefs::UseFile(folder.path() / "prefs.json"); }
    // TearDown runs before the fixture's members are destroyed, so the preferences let go of the
    // file while its folder still exists.
    void TearDown() override { Engine::Prefs::Reset(); }
    TempFolder folder;
};

}  // namespace

TEST_F(RaceReportTimeOut, CarsStillRacingAtTheLimitAreReportedDidNotFinish) {
    Voltrix::RaceReportOptions options;
    options.seed = 3;
    options.timeLimit = 4.0;  // nobody covers the lap in this
    const Voltrix::RaceReport report = Voltrix::PlayAutopilotRace(options);
    EXPECT_FALSE(report.finished());
    ASSERT_EQ(report.cars.size(), 6u);
    // The tolerance leaves room for a race that advances in steps and does not land exactly on the
    // limit.
    EXPECT_NEAR(report.raceTime, 4.0, 0.02);
    std::vector<int> positions;
    for (const Voltrix::RaceCarResult& car : report.cars) {
        EXPECT_FALSE(car.finishTime.has_value());
        positions.push_back(car.position);
    }
    // Unfinished cars are listed in the order the race had them when it stopped.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(report.playerCar(), nullptr);

    const std::string text = Voltrix::FormatStandings(report);
    EXPECT_NE(text.find("stopped after 4 s"), std::string::npos) << text;
    size_t dnf = 0;
    // Each search starts one character past the last hit. The count must be exactly 6, so the text
    // may not use DNF elsewhere, for example in a legend.
    for (size_t at = text.find("DNF"); at != std::string::npos; at = text.find("DNF", at + 1)) ++dnf;
    EXPECT_EQ(dnf, 6u) << text;
    const nlohmann::json json = nlohmann::json::parse(Voltrix::FormatStandingsJson(report));
    EXPECT_FALSE(json.at("finished").get<bool>());
    for (const nlohmann::json& car : json.at("cars")) {
        EXPECT_FALSE(car.at("finished").get<bool>());
        // at() throws on a missing key, so an unfinished car must carry finishTime as an explicit
        // null and not leave it out.
        EXPECT_TRUE(car.at("finishTime").is_null());
    }
}

// The race raced with the bots' driver at the player's wheel: a player who steers round what
// the bots steer round. All six cars finish within 3 minutes of game time, none stuck,
// and the bots keep the race close.
TEST_F(RaceReportTimeOut, WithTheAIAtTheWheelEveryCarFinishesAndTheRaceIsClose) {
    Voltrix::RaceReportOptions options;
    options.seed = 7;
    options.driver = Voltrix::RaceDriver::AI;
    options.timeLimit = 180.0;
    const Voltrix::RaceReport report = Voltrix::PlayAutopilotRace(options);
    ASSERT_TRUE(report.finished()) << Voltrix::FormatStandings(report);
    double first = 1e9, last = 0.0;
    for (const Voltrix::RaceCarResult& car : report.cars) {
        first = std::min(first, *car.finishTime);
        last = std::max(last, *car.finishTime);
        EXPECT_FALSE(car.car.empty());
    }
    EXPECT_LE(last, 180.0);
    EXPECT_LT(report.cars.at(1).finishTime.value() - first, 10.0)
        << "the winner is more than 10 s clear\n" << Voltrix::FormatStandings(report);
}
