// The shape the game starts in is remembered: a flag chooses and is stored, and a launch
// without one takes the stored choice.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/GameplayManager.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"

#include <unistd.h>

#include <filesystem>

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

namespace {

// Plays several launches of the game inside one process and checks which window shape each would
// open with. A launch clears the state held in memory, parses its arguments, applies the start
// orientation and then reads the shape from the host options. The preferences file is the one
// thing carried from launch to launch, so a remembered shape can only come from there.
class StartShape : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side off each other's file.
        file_ = std::filesystem::temp_directory_path() / ("voltrix-start-shape-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(file_);
        Engine::Prefs::UseFile(file_);
        Reset();
    }
    void TearDown() override {
        Reset();
        Engine::Prefs::Reset();
        std::filesystem::remove(file_);
    }
    static void Reset() {
        Engine::Device::ResetForTests();
        GameplayManager::currentOrientation = OrientationType::Portrait;
    }
    static Engine::WindowShape Launch(std::vector<std::string> args) {
        Reset();
        Voltrix::CommandLineResult parsed = Voltrix::ParseCommandLine(args);
        // EXPECT, because gtest's ASSERT macros only work in functions that return void.
        EXPECT_FALSE(parsed.exitNow) << parsed.error;
        Voltrix::ApplyStartOrientation(parsed.options);
        return Voltrix::MakeHostOptions(parsed.options).window.shape;
    }
    std::filesystem::path file_;
};

TEST_F(StartShape, TheLastChoiceIsTheNextStartsShape) {
    EXPECT_EQ(Launch({}), Engine::WindowShape::Portrait) << "nothing stored: the game's default";
    // A launch without a flag must not store the default it fell back on.
    EXPECT_FALSE(Engine::Prefs::HasKey("Orientation"));

    EXPECT_EQ(Launch({"--landscape"}), Engine::WindowShape::Landscape);
    // The fallback of -1 tells a missing key from a stored 0, which is portrait.
    EXPECT_EQ(Engine::Prefs::GetInt("Orientation", -1), 1);
    EXPECT_EQ(Launch({}), Engine::WindowShape::Landscape) << "remembered";
    EXPECT_EQ(GameplayManager::currentOrientation, OrientationType::Landscape);

    EXPECT_EQ(Launch({"--portrait"}), Engine::WindowShape::Portrait) << "a flag wins over the stored choice";
    EXPECT_EQ(Engine::Prefs::GetInt("Orientation", -1), 0);
    EXPECT_EQ(Launch({}), Engine::WindowShape::Portrait);

    // As the settings screen stores it; a value the game never writes reads as portrait.
    Engine::Prefs::SetInt("Orientation", 1);
    EXPECT_EQ(Launch({}), Engine::WindowShape::Landscape);
    Engine::Prefs::SetInt("Orientation", 7);
    EXPECT_EQ(Launch({}), Engine::WindowShape::Portrait);
}

}  // namespace
