// Every level of the shipped catalogue raced headless by the built game, the bots' AI at the
// player's wheel: all six cars reach the line within three minutes of game time, none of them
// caught in a loop of crashes, and the race is a race (a winner in 45 to 75 s at the starting
// stats, nobody clear by more than 10 s); and the autopilot, never steering, also finishes within
// those three minutes. One test per level, so the levels run side by side
// and a level added to the catalogue is raced without touching this file.

#include <gtest/gtest.h>

#include "app/ProcessRunner.h"
#include "core/LevelCatalogue.h"
#include "platform/storage/StorageTestSupport.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace {

using TorvaneArcadeRacing::Singletons::LevelCatalogue;

constexpr double kGameTimeLimit = 180.0;
constexpr int kMostCrashesOfACar = 8;  // beyond this a car is caught in a loop of put-backs

std::vector<int> CatalogueLevels() {
    const LevelCatalogue catalogue = LevelCatalogue::Load(LevelCatalogue::DefaultPath());
    std::vector<int> levels;
    for (size_t i = 0; i < catalogue.levelOrder.size(); ++i) levels.push_back(static_cast<int>(i) + 1);
    return levels;
}

// The game's own `--race --json` report of one race on `level`, or a failure.
nlohmann::json RaceReport(int level, const std::string& driver) {
    StorageTest::TempFolder data;
    const std::vector<std::string> args{"--race", "--json", "--level", std::to_string(level), "--driver", driver,
                                        "--seed", "7", "--data-dir", data.path().string()};
    const VoltrixTest::ProcessEnv env{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                      {{"XDG_RUNTIME_DIR", data.path().string()}}};
    const VoltrixTest::ProcessResult run = VoltrixTest::RunProcess(VX_GAME_BINARY, args, env, 120);
    EXPECT_NE(run.exitCode, -1) << "the race did not end: " << run.err;
    nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << "no report (exit " << run.exitCode << "): " << run.err;
    return report.is_object() ? report : nlohmann::json();
}

struct ReportOnFailure {
    const nlohmann::json& report;
    ~ReportOnFailure() {
        if (::testing::Test::HasFailure()) std::cerr << "the race's report:\n" << report.dump(1) << "\n";
    }
};

class EveryLevelRace : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevelRace, SixCarsFinishARealRaceWithTheAIDriving) {
    const int level = GetParam();
    const nlohmann::json report = RaceReport(level, "ai");
    ASSERT_TRUE(report.is_object());
    const std::string track = report.value("track", std::string("?"));
    SCOPED_TRACE("level " + std::to_string(level) + ", " + track);
    const ReportOnFailure reportOnFailure{report};

    const nlohmann::json& cars = report["cars"];
    ASSERT_EQ(cars.size(), 6u);
    std::vector<double> times;
    for (const nlohmann::json& car : cars) {
        const std::string who = car.value("type", std::string()) + " on slot " + std::to_string(car.value("slot", -1));
        EXPECT_TRUE(car.value("finished", false)) << who << " never finished";
        if (car.value("finished", false)) {
            times.push_back(car["finishTime"].get<double>());
            EXPECT_LE(times.back(), kGameTimeLimit) << who;
        }
        EXPECT_LE(car.value("crashes", 0), kMostCrashesOfACar) << who << " kept crashing";
    }
    ASSERT_EQ(times.size(), 6u);
    // The report lists the cars in the order they crossed the line.
    EXPECT_GE(times[0], 45.0) << "the winner's time";
    EXPECT_LE(times[0], 75.0) << "the winner's time";
    EXPECT_LE(times[1] - times[0], 10.0) << "won by a distance";
}

// Holding the throttle in the middle of the road, never steering, the player meets obstacles he
// crashes on, but none that shuts his lane for good: every crash puts him back in that lane.
TEST_P(EveryLevelRace, TheAutopilotFinishesInTheCentreLane) {
    const int level = GetParam();
    const nlohmann::json report = RaceReport(level, "autopilot");
    ASSERT_TRUE(report.is_object());
    SCOPED_TRACE("level " + std::to_string(level) + ", " + report.value("track", std::string("?")));
    const ReportOnFailure reportOnFailure{report};
    const nlohmann::json* player = nullptr;
    for (const nlohmann::json& car : report["cars"])
        if (car.value("type", std::string()) == "player") player = &car;
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->value("finished", false)) << "after " << player->value("crashes", 0) << " crashes";
    EXPECT_LE((*player)["finishTime"].get<double>(), kGameTimeLimit);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryLevelRace, ::testing::ValuesIn(CatalogueLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
