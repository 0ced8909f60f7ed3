/*
 * Checks how command-line flags become the window's shape and size and the game's own orientation.
 * Each case runs ParseCommandLine, ApplyStartOrientation and MakeHostOptions in that order, then
 * compares the host options and the game's orientation with the expected row. That orientation is
 * a static of GameplayManager, so it is reset around the test and between cases.
 */
#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/GameplayManager.h"
#include "platform/device/Device.h"

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

namespace {

class StartOrientation : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Device state and currentOrientation outlive a single case, so a landscape row would
    // otherwise leak into the next one.
    static void Reset() {
        Engine::Device::ResetForTests();
        GameplayManager::currentOrientation = OrientationType::Portrait;
    }
};

}  // namespace

TEST_F(StartOrientation, FlagThenSizeThenTheGamesDefaultDecideTheShape) {
    struct Case {
        std::vector<std::string> args;
        Engine::WindowShape shape;
        int width, height;  // 0 x 0: the shape's default size
        OrientationType game;
    };
    // An orientation flag beats the size: 1280x720 with --portrait comes out as 720x1280, its
    // sides swapped. A square fits either shape, so 800x800 keeps its numbers and the flag alone
    // picks the shape.
    const Case cases[] = {
        {{}, Engine::WindowShape::Portrait, 0, 0, OrientationType::Portrait},
        {{"--landscape"}, Engine::WindowShape::Landscape, 0, 0, OrientationType::Landscape},
        {{"--portrait"}, Engine::WindowShape::Portrait, 0, 0, OrientationType::Portrait},
        {{"--size", "1280x720"}, Engine::WindowShape::Landscape, 1280, 720, OrientationType::Landscape},
        {{"--size", "720x1280"}, Engine::WindowShape::Portrait, 720, 1280, OrientationType::Portrait},
        {{"--size", "1280x720", "--portrait"},
         Engine::WindowShape::Portrait,
         720,
         1280,
         OrientationType::Portrait},
        {{"--size", "540x960", "--landscape"},
         Engine::WindowShape::Landscape,
         960,
         540,
         OrientationType::Landscape},
        {{"--size", "800x800", "--landscape"},
         Engine::WindowShape::Landscape,
         800,
         800,
         OrientationType::Landscape},
    };
    for (const Case& c : cases) {
        Reset();
        Voltrix::CommandLineResult parsed = Voltrix::ParseCommandLine(c.args);
        // ASSERT ends the whole test here, since options from a refused command line would make
        // the checks below meaningless.
        ASSERT_FALSE(parsed.exitNow) << parsed.error;
        Voltrix::ApplyStartOrientation(parsed.options);
        Voltrix::HostOptions host = Voltrix::MakeHostOptions(parsed.options);
        const std::string label = c.args.empty() ? "(none)" : c.args.front() + " " + c.args.back();
        EXPECT_EQ(host.window.shape, c.shape) << label;
        EXPECT_EQ(host.window.width, c.width) << label;
        EXPECT_EQ(host.window.height, c.height) << label;
        EXPECT_EQ(GameplayManager::currentOrientation, c.game) << label;
    }
}
