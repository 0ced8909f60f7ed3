#include "support/RaceScreensSupport.h"

#include "core/GameDataManager.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/time/Time.h"
#include "ui/GameHUDOrientationHandler.h"
#include "ui/localization/LocalizationManager.h"

#include <cmath>

using namespace TorvaneArcadeRacing::Singletons;

namespace VoltrixTests {
namespace {

class GameHUDTest : public RaceScreensFixture {
protected:
    void TearDown() override {
        if (LocalizationManager::instance) LocalizationManager::instance->SetLanguage("en");
        RaceScreensFixture::TearDown();
    }
    // The needle's angle about the view axis, in (-180, 180].
    float NeedleAngle() {
        float z = hud().speedIndicator->transform().localEulerAngles().z;
        while (z > 180.0f) z -= 360.0f;
        return z;
    }
};

// Every place in both languages: the number with its ordinal raised, as the race goes on.
TEST_F(GameHUDTest, PositionShowsTheOrdinalOfThePlaceInTheLanguageOfTheGame) {
    struct Case {
        int rank;
        const char* language;
        const char* text;
    };
    const Case cases[] = {{0, "en", "1<sup>st</sup>"}, {1, "en", "2<sup>nd</sup>"}, {2, "en", "3<sup>rd</sup>"},
                          {3, "en", "4<sup>th</sup>"}, {5, "en", "6<sup>th</sup>"}, {0, "fr", "1<sup>er</sup>"},
                          {1, "fr", "2<sup>e</sup>"},  {2, "fr", "3<sup>e</sup>"},  {5, "fr", "6<sup>e</sup>"}};
    ShowHUD();
    for (const Case& c : cases) {
        LocalizationManager::instance->SetLanguage(c.language);
        session().currentPlayerRank = c.rank;
        Seconds(0.15);
        EXPECT_EQ(hud().positionTxt->text(), c.text) << "rank " << c.rank << " in " << c.language;
    }
}

// The level line in each orientation and language, French theme names included.
TEST_F(GameHUDTest, LevelTextFollowsOrientationAndLanguage) {
    EXPECT_EQ(GameHUDHandler::LevelText("Toy House", 3, false, false), "LEVEL 3");
    EXPECT_EQ(GameHUDHandler::LevelText("Toy House", 3, true, false), "Toy House  |  LEVEL 3");
    EXPECT_EQ(GameHUDHandler::LevelText("Chocolat", 7, false, true), "Niveau 7");
    EXPECT_EQ(GameHUDHandler::LevelText("Chocolat", 7, true, true), "Chocolat  |  Niveau 7");

    levels().currentVisualLevel = 7;
    levels().currentThemeCount = 1;
    LocalizationManager::instance->SetLanguage("fr");
    ShowHUD();
    EXPECT_EQ(hud().levelCountTxt->text(), "Niveau 7");
    EXPECT_EQ(hud().themeNameTxt->text(), levels().themeNames[1]);
}

// The needle from 115 degrees at rest through 32.5 at 150 km/h to -50 at 300 and beyond; the
// number keeps counting past the dial's end.
TEST_F(GameHUDTest, SpeedNeedleMapsTheSpeedOntoTheDial) {
    ShowHUD();
    const std::pair<int, float> cases[] = {{0, 115.0f}, {150, 32.5f}, {300, -50.0f}, {420, -50.0f}, {60, 82.0f}};
    for (const auto& [kmh, angle] : cases) {
        session().currentPlayerSpeed = kmh;
        Seconds(4.0);
        EXPECT_NEAR(NeedleAngle(), angle, 0.5f) << kmh << " km/h";
        EXPECT_EQ(hud().speedTxt->text(), std::to_string(kmh));
    }
}

// A boost is paid only by a race that finishes: the count drops at once, the stock only when the
// HUD leaves at the finish line; a restart (a new scene, a new HUD) starts from the stock again.
TEST_F(GameHUDTest, NitroIsTakenFromTheStockOnlyWhenTheRaceFinishes) {
    data().gameConsumablesData.nitro = 2;
    GameplayManager::raceStatus = RaceStatus::Race;
    ShowHUD();
    EXPECT_EQ(hud().nitroLeft, 2);
    int used = 0;
    session().playerUsedNitro.Subscribe([&] { ++used; });
    hud().nitroBtn->Click();
    EXPECT_EQ(used, 1);
    EXPECT_EQ(hud().nitroLeft, 1);
    EXPECT_EQ(hud().nitroCount->text(), "1");
    EXPECT_FALSE(hud().NitroInteractable()) << "one boost at a time";
    EXPECT_FLOAT_EQ(hud().nitroIcon->alpha(), 0.5f);
    hud().OnClickNitro();
    EXPECT_EQ(used, 1);
    session().playerStoppedNitro.Raise();
    EXPECT_TRUE(hud().NitroInteractable());
    EXPECT_FLOAT_EQ(hud().nitroIcon->alpha(), 1.0f);
    EXPECT_EQ(data().gameConsumablesData.nitro, 2) << "nothing is charged during the race";

    // Hidden by a crash or the pause: still nothing charged.
    ui().HideScreen(nullptr, {});
    Seconds(1.1);
    EXPECT_EQ(data().gameConsumablesData.nitro, 2);

    // Restarted: the next scene's HUD starts from the untouched stock.
    rt->LoadSceneImmediate("Theme");
    Frame();
    ui().HideScreen(nullptr, {});
    Seconds(0.6);
    ShowHUD();
    EXPECT_EQ(hud().nitroLeft, 2);
    EXPECT_FALSE(hud().restartStarted);
    hud().OnClickNitro();
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    ui().HideScreen(nullptr, {});
    EXPECT_EQ(data().gameConsumablesData.nitro, 1) << "the finish commits the count";
    EXPECT_EQ(Events("Race/NitroUsage"), (std::vector<std::string>{"Race/NitroUsage/Used", "Race/NitroUsage/Used"}));
}

TEST_F(GameHUDTest, WithoutNitroTheButtonIsOffFromTheStart) {
    data().gameConsumablesData.nitro = 0;
    GameplayManager::raceStatus = RaceStatus::Race;
    ShowHUD();
    EXPECT_FALSE(hud().NitroInteractable());
    EXPECT_FLOAT_EQ(hud().nitroIcon->alpha(), 0.5f);
    EXPECT_EQ(hud().nitroCount->text(), "0");
    int used = 0;
    session().playerUsedNitro.Subscribe([&] { ++used; });
    hud().OnClickNitro();
    session().playerStoppedNitro.Raise();
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(hud().NitroInteractable());
    EXPECT_TRUE(Events("Race/NitroUsage").empty());
}

// Restart pressed twice (button, key, pause popup) loads the scene once and logs once.
TEST_F(GameHUDTest, RestartTwiceLoadsTheSceneOnce) {
    // The current level's theme scene is the one played again.
    const std::string scene = levels().CurrentSceneName();
    rt->RegisterScene(scene, BuildTestThemeScene);
    AllowLaunch();
    GameplayManager::raceStatus = RaceStatus::Race;
    ShowHUD();
    loads.clear();
    hud().restartBtn->Click();
    hud().OnClickRestart();
    Seconds(2.5);
    EXPECT_EQ(loads, std::vector<std::string>{scene});
    EXPECT_EQ(Events("Race/Status"), std::vector<std::string>{"Race/Status/Restart"});
}

// Pause: the button and Escape open the pause popup only in a running race and not under the
// onboarding; Escape in the popup resumes as Resume does.
TEST_F(GameHUDTest, PauseOpensOnlyInARunningRaceAndEscapeBacksOut) {
    ShowHUD();
    GameplayManager::raceStatus = RaceStatus::StartLine;
    hud().OnClickPauseButton();
    EXPECT_FALSE(popups().pauseGO->activeSelf()) << "not on the grid";

    GameplayManager::raceStatus = RaceStatus::Race;
    ui().isOnboardingActive = true;
    hud().OnClickPauseButton();
    EXPECT_FALSE(popups().pauseGO->activeSelf()) << "not under the onboarding";
    ui().isOnboardingActive = false;

    Engine::InputFeed::SetKey(Engine::Key::Escape, true);
    Frame();
    Engine::InputFeed::SetKey(Engine::Key::Escape, false);
    Frame();
    ASSERT_TRUE(popups().pauseGO->activeSelf()) << "Escape pauses the race";
    EXPECT_EQ(GameplayManager::gameStatus, GameStatus::GamePause);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    Seconds(0.6);
    Engine::InputFeed::SetKey(Engine::Key::Escape, true);
    Frame();
    Engine::InputFeed::SetKey(Engine::Key::Escape, false);
    Seconds(1.2);
    EXPECT_FALSE(popups().pauseGO->activeSelf()) << "Escape backs out of the pause";
    EXPECT_EQ(GameplayManager::gameStatus, GameStatus::Ingame);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(ui().currentScreen, ScreenName::HUD);
}

// The periodic refresh runs while the HUD is shown and stops at the end of its exit; the slides
// run on unscaled time, so they move while the race is frozen.
TEST_F(GameHUDTest, SlidesRunOnUnscaledTimeAndTheRefreshEndsWithTheExit) {
    Engine::Time::SetTimeScale(0.0f);
    ShowHUD();
    EXPECT_TRUE(hud().Refreshing());
    Seconds(1.1);
    EXPECT_NEAR(hud().panelHUD->anchoredPosition().y, hud().inPos, 0.5f);
    EXPECT_NEAR(hud().panelNitro->anchoredPosition().x, hud().inPosNitro, 0.5f);
    ui().HideScreen(nullptr, {});
    Seconds(0.5);
    EXPECT_TRUE(hud().Refreshing()) << "until the exit ends";
    Seconds(0.6);
    EXPECT_NEAR(hud().panelHUD->anchoredPosition().y, hud().outPos, 0.5f);
    EXPECT_FALSE(hud().gameObject().activeSelf());
}

// The streaks show only while racing, with their alpha following the speed factor.
TEST_F(GameHUDTest, StreaksAreInvisibleOutsideTheRace) {
    ShowHUD();
    GameplayManager::raceStatus = RaceStatus::StartLine;
    Frame();
    EXPECT_EQ(hud().motionBlurBG->alpha(), 0.0f);
}

// Each orientation member: landscape shows only the landscape root and the screen's texts,
// buttons and values are the landscape ones; back in portrait the portrait ones.
TEST_F(GameHUDTest, OrientationSwapsEveryReference) {
    auto& o = *hud().GetComponent<GameHUDOrientationHandler>();
    for (int orientation : {1, 0}) {
        GameplayManager::currentOrientation = OrientationType(orientation);
        ShowHUD();
        const GameHUDVariables& v = o.gameHUDVariables[size_t(orientation)];
        EXPECT_TRUE(o.GameHUDGOs[size_t(orientation)]->activeSelf());
        EXPECT_FALSE(o.GameHUDGOs[size_t(1 - orientation)]->activeSelf());
        EXPECT_EQ(hud().levelCountTxt.Get(), v.levelCountTxt.Get());
        EXPECT_EQ(hud().nitroBtn.Get(), v.nitroBtn.Get());
        EXPECT_EQ(hud().panelHUD.Get(), v.panelHUD.Get());
        EXPECT_EQ(hud().botProgressKnob.size(), 6u);
        EXPECT_EQ(hud().botProgressKnob[0].Get(), v.botProgressKnob[0].Get());
        EXPECT_EQ(hud().botStartXPos, v.botStartXPos);
        EXPECT_NE(hud().levelCountTxt.Get(), o.gameHUDVariables[size_t(1 - orientation)].levelCountTxt.Get());
        EXPECT_EQ(hud().themeNameTxt.Get() != nullptr, orientation == 0) << "the theme line is portrait's";
        session().currentPlayerRank = 2;
        Seconds(0.2);
        EXPECT_EQ(v.positionTxt->text(), "3<sup>rd</sup>") << "the refresh writes into the shown layout";
        ui().HideScreen(nullptr, {});
        Seconds(1.1);
    }
}

}  // namespace
}  // namespace VoltrixTests
