// The loop a player lives in, end to end on the virtual clock with scripted input: launch,
// splash, home, a press on the start area, the race with the finger held in its lane, the
// result screen, Continue, and the next level's home screen; the save file and analytics.jsonl
// after the race; the same in landscape; and a second launch at the saved level.
#include "content/rigs/RaceFixture.h"

#include "content/GameContent.h"
#include "content/scenes/LaunchStandIns.h"
#include "core/GameProgressData.h"
#include "core/TrackManager.h"
#include "platform/services/Services.h"
#include "platform/storage/Paths.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "ui/HomeScreenHandler.h"
#include "ui/ResultScreenHandler.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::TrackManager;
using TorvaneArcadeRacing::Singletons::UIManager;

class GameLoopTest : public RaceFixture, public ::testing::WithParamInterface<OrientationType> {
protected:
    GameLoopTest() { loadRaceScene = false; }
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() / fmt::format("voltrix-loop-{}", ::getpid());
        std::filesystem::remove_all(dataDir_);
        Engine::Paths::SetDataDirOverride(dataDir_);
        Engine::Services::SetAnalytics(std::make_unique<Engine::JsonLinesAnalytics>(AnalyticsFile()));
        RaceFixture::SetUp();
        rt->AddSystem(&tweens_);
        rt->AddSystem(&ui_);
        RegisterGameContent(*rt);
        const bool landscape = GetParam() == OrientationType::Landscape;
        GameplayManager::currentOrientation = GetParam();
        if (landscape) Engine::InputFeed::SetScreenSize({kScreenHeight, kScreenWidth});
        screen_ = landscape ? Engine::Vector2{kScreenHeight, kScreenWidth} : Engine::Vector2{kScreenWidth, kScreenHeight};
    }
    void TearDown() override {
        RaceFixture::TearDown();
        Engine::Services::Reset();
        Engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dataDir_);
    }
    std::filesystem::path AnalyticsFile() const { return dataDir_ / "analytics.jsonl"; }

    void Launch() {
        rt->LoadSceneImmediate(Content::kLauncherSceneName);
        Content::LetTheGameLaunchUntilRemoteConfigExists();
        Seconds(6.6);  // the splash, the loading screen, the track, the grid
    }
    UIManager& ui() { return *UIManager::Instance(); }
    HomeScreenHandler& home() { return *static_cast<HomeScreenHandler*>(ui().Screen(ScreenName::Home)); }
    void HoldAt(Engine::Vector2 p) {
        fingerPosition = p;
        Engine::InputFeed::TouchDown(0, fingerPosition);
        fingerDown = true;
        Frame();
    }
    std::vector<std::string> RaceEvents() {
        std::ifstream in(AnalyticsFile());
        std::vector<std::string> events;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            const std::string e = j.value("event", "");
            if (e == "Race" || e == "ResultScr")
                events.push_back(e + "/" + j.value("parameter", "") + "/" + j.value("value", ""));
        }
        return events;
    }
    std::optional<GameProgressData> Saved() {
        std::ifstream in(gameData().saveFilePath);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        return GameProgressData::FromJsonText(text.str(), error);
    }

    std::filesystem::path dataDir_;
    Engine::TweenManager tweens_;
    Engine::UI::UISystem ui_;
    Engine::Vector2 screen_{0.0f};
};

TEST_P(GameLoopTest, LaunchHomeRaceResultContinueAndResume) {
    Launch();
    ASSERT_EQ(rt->activeScene().name(), "ToyHouse");
    ASSERT_EQ(ui().currentScreen, ScreenName::Home);
    ASSERT_TRUE(home().acceptsStart());
    const auto before = gameData().gameConsumablesData;

    // The press on the start area starts the race, and the same finger, held, drives it.
    HoldAt(screen_ * 0.5f);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    for (int s = 0; s < 150 && GameplayManager::raceStatus != RaceStatus::FinishLine; ++s) Seconds(1.0);
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::FinishLine) << "the player finished";
    FingerUp();
    for (int s = 0; s < 20 && ui().currentScreen != ScreenName::Result; ++s) Seconds(0.5);
    ASSERT_EQ(ui().currentScreen, ScreenName::Result);
    Seconds(6.0);  // the counted-up rewards

    // Saved after the race: the position's rewards and the next level.
    const int place = player().currentPosition;  // 0 for the winner
    const auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gameCurrencyData.cash, before.cash + gameData().raceRewards[size_t(place)]);
    EXPECT_EQ(saved->gameCurrencyData.diamond, before.diamond + gameData().raceDiamondReward[size_t(place)]);
    EXPECT_EQ(saved->currentVisualLevel, 2);

    auto* result = static_cast<ResultScreenHandler*>(ui().Screen(ScreenName::Result));
    const int cash = gameData().raceRewards[size_t(place)];
    // Continue reports the reward with the screen's multiplier, as the event table has it.
    const int reported = cash + int(std::floor(result->rewardedAdMultiplier * float(cash)));
    result->continueButton->Click();
    Seconds(4.0);
    ASSERT_EQ(ui().currentScreen, ScreenName::Home);
    EXPECT_TRUE(home().gameObject().activeSelf());
    EXPECT_EQ(home().levelCountTxt->text(), "LEVEL 2");
    EXPECT_EQ(TrackManager::Instance()->currentVisualLevel, 2);

    // The race's events, in order (crash recoveries may come between).
    std::vector<std::string> events = RaceEvents();
    std::erase(events, "Race/Recover/Happened");
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6),
              (std::vector<std::string>{"Race/Status/Started", "Race/Level/0", "Race/VisualLevel/1",
                                        "Race/Status/Completed", "Race/Position/" + std::to_string(place + 1),
                                        "ResultScr/Reward/" + std::to_string(reported)}));

    // A second launch resumes at the saved level.
    Launch();
    EXPECT_EQ(TrackManager::Instance()->currentVisualLevel, 2);
    EXPECT_EQ(home().levelCountTxt->text(), "LEVEL 2");
}

INSTANTIATE_TEST_SUITE_P(Orientations, GameLoopTest,
                         ::testing::Values(OrientationType::Portrait, OrientationType::Landscape),
                         [](const auto& info) {
                             return std::string(info.param == OrientationType::Portrait ? "Portrait" : "Landscape");
                         });

}  // namespace
}  // namespace VoltrixTests
