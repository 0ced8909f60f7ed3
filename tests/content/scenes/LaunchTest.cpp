// From the launcher into the current level's theme scene and its track, the six cars on the
// grid, a press to start, and after the finish the result screen that pays the race, saves and
// goes on to the next level.
#include "content/rigs/RaceFixture.h"

#include "content/GameContent.h"
#include "content/scenes/LaunchStandIns.h"
#include "core/GameProgressData.h"
#include "core/TrackManager.h"
#include "gameplay/spline/SplineController.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "ui/ResultScreenHandler.h"
#include "ui/UIManager.h"

#include <fstream>
#include <sstream>

namespace VoltrixTests {

using TorvaneArcadeRacing::Singletons::TrackManager;

class LaunchTest : public RaceFixture {
protected:
    LaunchTest() { loadRaceScene = false; }
    void SetUp() override {
        RaceFixture::SetUp();
        // The press goes through the home screen's start area, as in the game.
        rt->AddSystem(&tweens);
        rt->AddSystem(&uiSystem);
        RegisterGameContent(*rt);
    }
    Engine::TweenManager tweens;
    Engine::UI::UISystem uiSystem;
    TrackManager& levels() { return *TrackManager::Instance(); }
    // Back to the launcher, as a fresh start of the game would load it.
    void Relaunch() {
        rt->LoadSceneImmediate(Content::kLauncherSceneName);
        Content::LetTheGameLaunchUntilRemoteConfigExists();
        // The splash's two logos (4.6 s), the switch's 100 ms and 1.5 s loading screen, the
        // track, the cars.
        Seconds(6.6);
    }
    int Cars() {
        int n = 0;
        for (const auto& c : session().playersSphereControllers) n += c ? 1 : 0;
        return n;
    }
    std::optional<GameProgressData> SavedRecord() {
        std::ifstream in(gameData().saveFilePath);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto saved = GameProgressData::FromJsonText(text.str(), error);
        EXPECT_TRUE(saved) << error;
        return saved;
    }
};

TEST_F(LaunchTest, TheGameLaunchesIntoTheCurrentLevelsThemeSceneWithItsTrackAndGrid) {
    Relaunch();
    ASSERT_EQ(rt->activeScene().name(), "ToyHouse") << "a new player starts on the first level";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
    EXPECT_EQ(Cars(), 6);
    EXPECT_EQ(player().initialPosition, 5) << "the player is on the last slot";
    EXPECT_GT(spline().TotalTrackDistance(), 2500.0f) << "the level's own track, not the proving ground";

    FingerDown();
    Frames(2);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

TEST_F(LaunchTest, ASavedLevelLaunchesIntoItsOwnWorld) {
    gameData().gameProgressData.currentLevel = 10;
    gameData().gameProgressData.currentVisualLevel = 11;
    gameData().gameProgressData.totalLevel = 21;
    Relaunch();
    EXPECT_EQ(levels().currentLevel, 10);
    EXPECT_EQ(levels().currentThemeCount, levels().levelOrder[10].themeCount);
    EXPECT_EQ(rt->activeScene().name(), levels().sceneNames[size_t(levels().currentThemeCount)]);
    EXPECT_EQ(Cars(), 6);
}

TEST_F(LaunchTest, TheResultScreenPaysSavesAndContinuesToTheNextLevel) {
    Relaunch();
    const int32_t cashBefore = gameData().gameConsumablesData.cash;
    FingerDown();
    Frames(2);
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    FingerUp();
    session().currentPlayerRank = 1;
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    session().playerJustFinished.Raise();
    Seconds(5.1);
    auto* ui = TorvaneArcadeRacing::Singletons::UIManager::Instance();
    ASSERT_EQ(ui->currentScreen, ScreenName::Result);
    // Paid and saved at once, before the counters run.
    auto saved = SavedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->currentLevel, 1);
    EXPECT_EQ(saved->currentVisualLevel, 2);
    EXPECT_EQ(saved->totalLevel, levels().totalLevels);
    EXPECT_EQ(saved->gameCurrencyData.cash, cashBefore + 200);
    EXPECT_EQ(rt->activeScene().name(), "ToyHouse") << "nothing goes on before Continue";

    Seconds(2.0);  // the entry hands over the buttons
    auto* result = static_cast<ResultScreenHandler*>(ui->Screen(ScreenName::Result));
    result->continueButton->Click();
    Seconds(3.0);
    EXPECT_EQ(rt->activeScene().name(), "Metaverse");
    EXPECT_EQ(levels().currentLevel, 1);
    EXPECT_EQ(levels().currentVisualLevel, 2);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
}

}  // namespace VoltrixTests
