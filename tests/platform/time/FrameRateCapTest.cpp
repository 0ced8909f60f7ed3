// The desktop frame-rate choice: the player's cap from settings.json, the display's refresh
// otherwise, and a game's battery target only where the platform keeps it.

#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/time/FrameRateCap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

using Engine::FrameRateCap;

TEST(FrameRateCap, OnlyTheOfferedChoicesParse) {
    // An empty cap means the text is no valid choice, while 0 means unlimited. The two must stay
    // apart: the text "0" is rejected although "unlimited" yields 0.
    struct Case {
        const char* text;
        std::optional<int> cap;
    };
    for (const Case& c : {Case{"30", 30}, Case{"60", 60}, Case{"120", 120}, Case{"unlimited", 0},
                          Case{"Unlimited", 0}, Case{"45", std::nullopt}, Case{"0", std::nullopt},
                          Case{"-60", std::nullopt}, Case{"60.0", std::nullopt}, Case{"", std::nullopt},
                          Case{"fast", std::nullopt}})
        EXPECT_EQ(FrameRateCap::Parse(c.text), c.cap) << '"' << c.text << '"';
}

TEST(FrameRateCap, ThePlayersCapWinsAndTheGamesBatteryTargetHoldsOnlyWhereThePlatformKeepsIt) {
    // In game, -1 stands for no battery target. A target of 0 sets no cap, leaving the pace to the
    // display's refresh.
    struct Case {
        const char* name;
        std::optional<int> player;
        int game;
        bool platformKeeps;
        int target;
    };
    // The player's choice is taken first, even when it is 0: unlimited with a game target of 30
    // gives 0, not 30. Without a choice, the game's 30 counts only if platformKeeps is true.
    for (const Case& c : {Case{"desktop default: the refresh", std::nullopt, 30, false, 0},
                          Case{"desktop, capped at 120", 120, 30, false, 120},
                          Case{"desktop, capped at 30", 30, -1, false, 30},
                          Case{"desktop, unlimited", 0, 30, false, 0},
                          Case{"phone default: the battery target", std::nullopt, 30, true, 30},
                          Case{"phone, player's cap", 60, 30, true, 60},
                          Case{"phone without a target", std::nullopt, -1, true, 0}})
        EXPECT_EQ(FrameRateCap::PaceTarget(c.player, c.game, c.platformKeeps), c.target) << c.name;
    EXPECT_FALSE(FrameRateCap::PlatformKeepsGameTarget()) << "a desktop build runs at the refresh";
}

class FrameRateCapSettings : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetCapture(&logged); }
    // The log holds a pointer to logged, so the capture must end before the fixture is destroyed.
    void TearDown() override {
        Engine::Log::SetCapture(nullptr);
        Engine::Settings::UseFile({});
        std::filesystem::remove(file);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // settings read it. Every call reuses one path, so UseFile must also forget the values read
    // earlier.
    std::optional<int> With(const std::string& json) {
        std::ofstream(file) << json;
        Engine::Settings::UseFile(file);
        return FrameRateCap::FromSettings();
    }
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("voltrix-frame-cap-" + std::to_string(::getpid()) + ".json");
    std::string logged;
};

TEST_F(FrameRateCapSettings, TheSettingsFileGivesTheCapAndABadValueIsNamedAndIgnored) {
    EXPECT_EQ(With(R"({"frame_rate_cap": 120})"), 120);
    EXPECT_EQ(With(R"({"frame_rate_cap": "unlimited"})"), 0);
    EXPECT_EQ(With(R"({"frame_rate_cap": 30})"), 30);
    EXPECT_EQ(With(R"({"backend_url": "https://example.org"})"), std::nullopt);
    // Checked before the bad value is tried because logged gathers messages across all the calls.
    // A file without the key is no error and must stay silent.
    EXPECT_TRUE(logged.empty()) << logged;
    // 144 is a valid number but not one of the offered caps, so it counts as no choice and the
    // warning names the key.
    EXPECT_EQ(With(R"({"frame_rate_cap": 144})"), std::nullopt);
    EXPECT_NE(logged.find("frame_rate_cap"), std::string::npos) << logged;
}

}  // namespace
