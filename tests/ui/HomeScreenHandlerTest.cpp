/*
 * Drives the home screen inside a loaded theme scene: ads on entry, balances, the nitro reward,
 * the start of the race, the quit question and the buttons that lead elsewhere. A test usually
 * sets the level or balance first, enters the theme, then acts and lets time pass, because screens
 * and popups need it to come and go. An ad stays pending until the test decides whether it was
 * watched. TakeEvents empties the event log as it reads it, so each call covers only what happened
 * since the last one.
 */
#include "support/BetweenRacesFixture.h"

#include "platform/device/Device.h"
#include "platform/ui/UISystem.h"
#include "ui/localization/LocalizationManager.h"

#include <set>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;

class HomeScreenTest : public BetweenRacesFixture {
protected:
    // Leaves home for the settings screen and comes back: one more entry to the home screen.
    void EnterAgain() {
        // Each wait lets the change of screen end before the next one is asked for.
        ui().ShowScreen(ScreenName::Settings, nullptr, {});
        Seconds(1.2);
        ui().ShowScreen(ScreenName::Home, nullptr, {});
        Seconds(1.2);
    }
    Engine::UI::Button* Find(const char* name) {
        return Engine::UI::FindInTree<Engine::UI::Button>(home().gameObject(), name);
    }
    // The one of the two layouts that is showing.
    Engine::GameObject& ShownLayout() {
        // Relies on one of the two layouts being active: if the first is off, the second is taken
        // without a check.
        auto* o = home().GetComponent<HomeScreenOrientationHandler>();
        return *(o->homeScreenGOs[0]->activeSelf() ? o->homeScreenGOs[0] : o->homeScreenGOs[1]).Get();
    }
    // Searches only the visible layout, so the button pressed is the one a player could reach in
    // the current orientation.
    Engine::UI::Button* Shown(const char* name) { return Engine::UI::FindInTree<Engine::UI::Button>(ShownLayout(), name); }
};

TEST_F(HomeScreenTest, InterstitialOnEveryEntryFromLevelThreeAndTheChestWithIt) {
    struct Case {
        int visualLevel;
        bool extras;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{12, true}}) {
        SCOPED_TRACE(c.visualLevel);
        // Leaving for another scene makes the EnterTheme below a new entry, with the level of this
        // case already set.
        rt->LoadSceneImmediate("OtherTheme");
        levels().currentVisualLevel = c.visualLevel;
        // The ad counter runs on through the cases, so only its growth is compared.
        const int before = ads->interstitialsShown;
        EnterTheme();
        EnterAgain();
        EnterAgain();
        // EnterTheme is one entry and the two EnterAgain calls are the others: level 3 shows three
        // ads, level 2 none.
        const int entries = 3;
        EXPECT_EQ(ads->interstitialsShown - before, c.extras ? entries : 0);
        EXPECT_EQ(home().dailyRewardsBtnGO->activeSelf(), c.extras);
        EXPECT_EQ(home().levelCountTxt->text(), "LEVEL " + std::to_string(c.visualLevel));
    }
}

TEST_F(HomeScreenTest, LevelTextInFrench) {
    LocalizationManager::instance->SetLanguage("fr");
    levels().currentVisualLevel = 4;
    EnterTheme();
    EXPECT_EQ(home().levelCountTxt->text(), "Niveau 4");
}

TEST_F(HomeScreenTest, BalancesShowTheSavedCurrenciesAndCountUpWhenAnimated) {
    EnterTheme();
    data().gameConsumablesData.cash = 500;
    // Without animation the text changes at once, which also gives the count below its starting
    // value of 500.
    home().UpdateCurrencyBalance(false);
    EXPECT_EQ(home().cashBalance->text(), "500");
    data().gameConsumablesData.cash = 800;
    home().UpdateCurrencyBalance(true);
    // Halfway the text must lie strictly between 500 and 800; by 1.1 s it has to stand on the
    // final value.
    Seconds(0.5);
    const int halfway = std::stoi(home().cashBalance->text());
    EXPECT_GT(halfway, 500);
    EXPECT_LT(halfway, 800);
    Seconds(0.6);
    EXPECT_EQ(home().cashBalance->text(), "800");
}

TEST_F(HomeScreenTest, RewardedNitroOnlyWhenWatchedAndOnePerAd) {
    EnterTheme();
    // A copy, not a reference, so the baseline stays put while the rewards change the live data.
    const auto start = data().gameConsumablesData;
    // The numbers are totals above the baseline, not gains of one step: the closed ad in the third
    // step leaves both at 2.
    struct Step {
        bool watched;
        int nitro, adsWatched;
    };
    // Watched twice in a row gives two; a closed ad gives nothing and shows nothing.
    for (const Step s : {Step{true, 1, 1}, Step{true, 2, 2}, Step{false, 2, 2}}) {
        // Drops the events of the entry or of the previous step, so the comparison below sees this
        // ad alone.
        TakeEvents();
        Shown("NitroAdButton")->Click();
        ASSERT_TRUE(ads->pending);
        ads->Finish(s.watched);
        Seconds(0.7);
        EXPECT_EQ(data().gameConsumablesData.nitro, start.nitro + s.nitro);
        EXPECT_EQ(data().gameConsumablesData.adsWatched, start.adsWatched + s.adsWatched);
        // The tap is logged before the outcome is known, so it appears for a closed ad too.
        const std::vector<std::string> expected =
            s.watched ? std::vector<std::string>{"HomeScr/NitroAd/Tap", "HomeScr/NitroAd/Rewarded"}
                      : std::vector<std::string>{"HomeScr/NitroAd/Tap"};
        EXPECT_EQ(TakeEvents(), expected);
        EXPECT_EQ(popups().IsAnyPopupActive(), s.watched);
        // The reward popup has to be dismissed before the next step, and the balance on the screen
        // is compared after that.
        if (s.watched) {
            Seconds(0.6);
            popups().buyBtn->Click();
            Seconds(0.8);
            EXPECT_EQ(home().nitroBalance->text(), std::to_string(start.nitro + s.nitro));
        }
    }
    // Saved, not only counted.
    GameDataManager::Instance()->RetrieveData();
    // Read after the data was loaded again: two of the three ads were watched, so both totals are
    // up by 2.
    EXPECT_EQ(data().gameConsumablesData.nitro, start.nitro + 2);
    EXPECT_EQ(data().gameConsumablesData.adsWatched, start.adsWatched + 2);
}

TEST_F(HomeScreenTest, APressOnTheStartAreaStartsTheRaceOnce) {
    // The two levels differ, so the events checked at the end would show them swapped.
    levels().currentLevel = 4;
    levels().currentVisualLevel = 5;
    EnterTheme();
    TakeEvents();
    int starts = 0;
    session().raceJustStarted.Subscribe([&] { ++starts; });
    GameplayManager::raceStatus = RaceStatus::StartLine;
    // Twice before the exit ends: the second press finds no reaction.
    home().startTrigger->onDown.Raise();
    home().startTrigger->onDown.Raise();
    Seconds(1.0);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    EXPECT_EQ(ui().currentScreen, ScreenName::HUD);
    EXPECT_FALSE(home().gameObject().activeSelf());
    // One set of events, so the second press logged nothing either.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Race/Status/Started", "Race/Level/4", "Race/VisualLevel/5"}));
}

TEST_F(HomeScreenTest, TheFingerThatPressesStartGoesOnDriving) {
    EnterTheme();
    GameplayManager::raceStatus = RaceStatus::StartLine;
    // Goes through the input feed instead of raising the trigger directly, so the same touch can
    // reach both the start area and the driving input.
    Engine::InputFeed::TouchDown(0, {270, 480});  // the middle of the start area
    Frame();
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    Frames(3);
    auto* input = TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->inputController.Get();
    ASSERT_NE(input, nullptr);
    EXPECT_GT(input->AccelInput(), 0.0f) << "still held, the finger drives";
    Engine::InputFeed::TouchUp(0, {270, 480});
    Frames(2);
    EXPECT_EQ(input->AccelInput(), 0.0f);
}

TEST_F(HomeScreenTest, TheDriveKeyStartsTheRaceButNotUnderAPopup) {
    EnterTheme();
    // Opens the quit question, which has to keep the drive key from starting the race.
    home().OnClickBack();
    Seconds(0.6);
    Press(Engine::Key::Space);
    EXPECT_NE(GameplayManager::raceStatus, RaceStatus::Race) << "the quit question is in front";
    // Once the question has closed, the same key works again.
    popups().backBtn->Click();
    Seconds(0.8);
    Press(Engine::Key::Space);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

TEST_F(HomeScreenTest, BackAsksBeforeQuitting) {
    EnterTheme();
    home().OnClickBack();
    Seconds(0.6);
    ASSERT_TRUE(popups().IsAnyPopupActive());
    // In this popup backBtn declines and buyBtn confirms.
    popups().backBtn->Click();
    Seconds(0.8);
    // Checked before the second round, so the request found at the end can only come from
    // confirming.
    EXPECT_FALSE(Engine::Device::QuitRequested()) << "closing the question keeps the game";
    home().OnClickBack();
    Seconds(0.6);
    popups().buyBtn->Click();
    Seconds(0.8);
    EXPECT_TRUE(Engine::Device::QuitRequested());
}

TEST_F(HomeScreenTest, GarageShopAndChestSayTheyAreComingAndSettingsOpens) {
    // The chest button is active from level 3 on, and the loop below presses it.
    levels().currentVisualLevel = 3;
    EnterTheme();
    for (const char* name : {"GarageButton", "ShopButton", "DailyRewardButton"}) {
        SCOPED_TRACE(name);
        Shown(name)->Click();
        Seconds(0.6);
        EXPECT_TRUE(popups().IsAnyPopupActive());
        EXPECT_EQ(ui().currentScreen, ScreenName::Home);
        // Each notice is closed before the next button is pressed, so the popup found in each
        // round is a new one.
        popups().buyBtn->Click();
        Seconds(0.8);
    }
    // Three buttons but two events: the chest logs no tap.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"HomeScr/Garage/Tap", "HomeScr/Store/Tap"}));
    Shown("SettingsButton")->Click();
    Seconds(1.2);
    EXPECT_EQ(ui().currentScreen, ScreenName::Settings);
    EXPECT_TRUE(settings().gameObject().activeSelf());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"HomeScr/Settings/Tap"}));
}

}  // namespace
}  // namespace VoltrixTests
