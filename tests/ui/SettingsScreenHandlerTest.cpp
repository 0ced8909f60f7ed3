/*
 * Works the settings screen through the clicks and flips a player makes, then checks what each one
 * leaves behind: stored preferences, live game state, knob positions and logged events. A test
 * opens the screen from the menus or from a paused race, acts on the layout that is active, steps
 * time until the animations are over and then reads the results. Logged events pile up until
 * TakeEvents hands them over and empties the list, so an expected list covers just what happened
 * since the last take. Deleting data, switching orientation and opening links are followed through
 * to the save file, the window shape and the log.
 */
#include "support/BetweenRacesFixture.h"

#include "audio/SoundManager.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/Settings.h"
#include "platform/time/Time.h"
#include "ui/PopUpsScreenOrientationHandler.h"
#include "ui/localization/LocalizationManager.h"

#include <filesystem>
#include <fstream>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::GameStatus;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::SoundManager;

class SettingsScreenTest : public BetweenRacesFixture {
protected:
    // Drops the events logged on the way in, so a test's expected list starts with its own first
    // action.
    void OpenSettings() {
        EnterTheme();
        ui().ShowScreen(ScreenName::Settings, nullptr, {});
        Seconds(1.2);
        TakeEvents();
    }
    // Mid-race, the pause popup's settings button, as a player pauses and opens the settings.
    void OpenSettingsFromThePausePopup() {
        // The race status is set by hand before the HUD comes up; no race is driven. The waits let
        // the HUD, the popup and the settings each finish sliding in. Unlike OpenSettings, this
        // keeps the events logged so far.
        EnterTheme();
        GameplayManager::raceStatus = RaceStatus::Race;
        ui().ShowScreen(ScreenName::HUD, nullptr, {});
        Seconds(1.0);
        popups().ShowPausePopup();
        Seconds(0.8);
        popups().SettingsButton->Click();
        Seconds(1.5);
    }
    // Looked up at each call because an orientation switch changes which layout is active. Index 0
    // is portrait and 1 landscape; the second is returned whenever the first is inactive, without
    // a check of its own.
    Engine::GameObject& ShownLayout() {
        auto* o = settings().GetComponent<SettingsScreenOrientationHandler>();
        return *(o->settingsScreenGOs[0]->activeSelf() ? o->settingsScreenGOs[0] : o->settingsScreenGOs[1]).Get();
    }
    // Searches the active layout alone, so a click lands on the control the player would see, not
    // on its counterpart in the hidden layout. Buttons are the default; toggles need the type
    // spelled out.
    template <class T = Engine::UI::Button>
    T* Shown(const char* name) {
        return Engine::UI::FindInTree<T>(ShownLayout(), name);
    }
    // The switch flipped as a player flips it.
    void Flip(const char* name) {
        auto* t = Shown<Engine::UI::Toggle>(name);
        ASSERT_NE(t, nullptr) << name;
        // Relative to the current state, so two flips of one switch end where they began.
        t->SetIsOn(!t->isOn());
        Seconds(0.3);
    }
};

TEST_F(SettingsScreenTest, EverySettingIsStoredAppliedAndLogged) {
    OpenSettings();
    SoundManager& sound = *SoundManager::Instance();

    Flip("MusicToggle");
    EXPECT_FALSE(sound.isMusicOn);
    // The fallback is the opposite of the expected value here and in the reads below, so a key
    // that was not written fails the test instead of passing by default.
    EXPECT_EQ(Engine::Prefs::GetInt("MusicOn", 1), 0);
    Flip("SoundToggle");
    EXPECT_FALSE(sound.isSoundOn);
    EXPECT_EQ(Engine::Prefs::GetInt("SoundOn", 1), 0);
    Flip("MusicToggle");
    EXPECT_TRUE(sound.isMusicOn);
    EXPECT_EQ(Engine::Prefs::GetInt("MusicOn", 0), 1);
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"SettingScr/Music/False", "SettingScr/Sound/False", "SettingScr/Music/True"}));

    struct Graphics {
        const char* button;
        int level;
    };
    // The levels run 0, 2, 1, each different from the one before, so a click that did nothing
    // would show. The level is both the stored number and the index of the knob's position.
    for (const Graphics g : {Graphics{"LowButton", 0}, Graphics{"HighButton", 2}, Graphics{"MediumButton", 1}}) {
        SCOPED_TRACE(g.button);
        Shown(g.button)->Click();
        Seconds(0.3);
        EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), g.level);
        EXPECT_EQ(Engine::Prefs::GetInt("GraphicSetting", -1), g.level);
        EXPECT_FLOAT_EQ(settings().knobRect->anchoredPosition().x, settings().xPosForSelection[size_t(g.level)]);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{"SettingScr/Graphics/" + std::to_string(g.level)});
    }

    struct Language {
        const char* button;
        int stored;
        const char* locale;
    };
    // English comes last, which tests the way back and leaves the stored language at 0. Events are
    // not taken in this loop, so the empty list expected at the end of the test also means that
    // choosing a language logs nothing.
    for (const Language l : {Language{"FrenchButton", 1, "fr"}, Language{"EnglishButton", 0, "en"}}) {
        Shown(l.button)->Click();
        Seconds(0.3);
        EXPECT_EQ(Engine::Prefs::GetInt("langset", -1), l.stored);
        EXPECT_EQ(LocalizationManager::instance->GetLocale(), l.locale);
        EXPECT_FLOAT_EQ(settings().knobRectLanguage->anchoredPosition().x,
                        settings().xPosForLangSelection[size_t(l.stored)]);
    }

    // Opened again, the screen shows what was chosen.
    ui().ShowScreen(ScreenName::Home, nullptr, {});
    Seconds(1.2);
    Shown("MusicToggle");  // (the layout is the same one)
    ui().ShowScreen(ScreenName::Settings, nullptr, {});
    Seconds(1.2);
    // Music was flipped twice and sound once, so reopening has to show music on and sound off.
    EXPECT_TRUE(settings().musicTgl->isOn());
    EXPECT_FALSE(settings().soundTgl->isOn());
    EXPECT_FLOAT_EQ(settings().soundKnobRect->anchoredPosition().x, settings().xPosWhileOff);
    EXPECT_TRUE(TakeEvents().empty()) << "opening the screen changes no setting";
}

// Valid levels are 0 to 2 and languages 0 and 1. Starting from level 2 would expose a -1 clamped
// to 0; a 3 clamped to 2 would leave the level alike, and it is the empty event list that would
// catch a change being logged.
TEST_F(SettingsScreenTest, OutOfRangeChoicesChangeNothing) {
    OpenSettings();
    Shown("HighButton")->Click();
    Seconds(0.3);
    TakeEvents();
    settings().ChangeGraphicLevel(3);
    settings().ChangeGraphicLevel(-1);
    settings().ChangeLanguage(2);
    Seconds(0.3);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Engine::Prefs::GetInt("langset", 0), 0);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(SettingsScreenTest, TheLanguageSelectorOpensAtTheStoredLanguage) {
    for (const int stored : {-1, 0, 1}) {
        SCOPED_TRACE(stored);
        // -1 stands for a player who has not chosen yet: the key is removed, and the selector must
        // open at index max(-1, 0) = 0, the place for English.
        if (stored < 0) Engine::Prefs::DeleteKey("langset");
        else Engine::Prefs::SetInt("langset", stored);
        rt->LoadSceneImmediate("OtherTheme");
        OpenSettings();
        EXPECT_FLOAT_EQ(settings().knobRectLanguage->anchoredPosition().x,
                        settings().xPosForLangSelection[size_t(std::max(stored, 0))]);
    }
}

TEST_F(SettingsScreenTest, DeleteDataOnlyAfterConfirming) {
    // Saved to disk first, so there is a file to delete and an amount to recognise if the question
    // is closed.
    data().gameConsumablesData.cash = 4321;
    ASSERT_TRUE(data().SaveData());
    ASSERT_TRUE(std::filesystem::exists(data().saveFilePath));
    OpenSettings();

    Shown("DeleteButton")->Click();
    Seconds(0.6);
    ASSERT_TRUE(popups().IsAnyPopupActive());
    // The question is shown in the notice popup: its back button declines and its buy button
    // confirms.
    popups().backBtn->Click();
    Seconds(0.8);
    EXPECT_TRUE(std::filesystem::exists(data().saveFilePath)) << "closing the question deletes nothing";
    EXPECT_EQ(data().gameConsumablesData.cash, 4321);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"SettingScr/DeleteData/Tap"});

    Shown("DeleteButton")->Click();
    Seconds(0.6);
    popups().buyBtn->Click();
    Seconds(0.8);
    EXPECT_FALSE(std::filesystem::exists(data().saveFilePath));
    // The list was emptied after the declined attempt, so Tap appears again here, this time
    // followed by Confirmed.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"SettingScr/DeleteData/Tap", "SettingScr/DeleteData/Confirmed"}));
}

TEST_F(SettingsScreenTest, TheLinksOpenOnlyWebAddresses) {
    const auto file = std::filesystem::temp_directory_path() / ("voltrix-links-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* privacy;
        const char* store;
    };
    // Anything a web browser would not show as a page is refused before the system sees it
    // (the accepted forms are not opened here: that would start a browser).
    for (const Case c : {Case{"file:///etc/passwd", "javascript:alert(1)"}, Case{"", "steam://run/1"},
                         Case{"http://exa mple.org", "https://example.org/\n--flag"}}) {
        {
            // The inner block closes the stream, so the text is on disk before the settings read
            // the file.
            std::ofstream out(file);
            out << nlohmann::json{{"privacy_policy_url", c.privacy}, {"store_url", c.store}}.dump();
        }
        Engine::Settings::UseFile(file);
        OpenSettings();
        std::string logged;
        Engine::Log::SetCapture(&logged);
        Shown("PrivacyButton")->Click();
        Shown("RateButton")->Click();
        // Capture has to end inside this pass, because it writes into a string that dies with it.
        Engine::Log::SetCapture(nullptr);
        // One line for each refused link, the empty address included. A line break from the
        // address copied into the log unescaped would raise the count.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
        EXPECT_NE(logged.find("Refused to open"), std::string::npos) << logged;
        rt->LoadSceneImmediate("OtherTheme");
    }
    // The settings are shared by the whole process, so they let go of the test's file before it is
    // removed.
    Engine::Settings::UseFile({});
    Engine::Settings::Reload();
    std::filesystem::remove(file);
}

TEST_F(SettingsScreenTest, TheVersionLabelAndTheTestCommandsOfTheBuild) {
    OpenSettings();
    EXPECT_EQ(settings().appVersionNumber->text(), "v_" + Engine::Device::AppVersion());
    EXPECT_EQ(settings().debugPanel->activeSelf(), SettingsScreenHandler::ShowsTestCommands());
    // The height applies just to builds that hide the test commands; in the others the panel check
    // above is the whole test.
    if (!SettingsScreenHandler::ShowsTestCommands()) {
        EXPECT_EQ(settings().mainPanel->sizeDelta().y, settings().heightWithoutTests) << "no gap where they were";
    }
}

TEST_F(SettingsScreenTest, TestCommandsUnlockEverythingAndJumpByTrackNumber) {
    OpenSettings();
    settings().UnlockCars();
    for (int status : data().gameData.carUnlockStatus) EXPECT_EQ(status, 2);
    EXPECT_EQ(data().gameConsumablesData.adsWatched, 100);
    settings().UnlockAllCustomization();
    // Compares the number of unlocked entries with the catalogue, not which entries they are.
    EXPECT_EQ(data().unlockedSkinIndex.size(), data().customizationData.carSkinsData.allSkin.size());
    EXPECT_EQ(data().unlockedRimColorIndex.size(), data().customizationData.carRimColorData.allRimColor.size());

    // The second theme's third track: the level of the play order with those numbers.
    settings().StepTheme(1);
    settings().StepLevel(1);
    settings().StepLevel(1);
    EXPECT_EQ(settings().levelChoiceTxt->text(), "3");
    EXPECT_EQ(settings().themeChoiceTxt->text(), levels().themeNames[1]);
    settings().OnClickSwitchLevel();
    const auto& entry = levels().levelOrder[size_t(levels().currentLevel)];
    // The two numbers count differently: themeCount starts at 0, so the second theme is 1, while
    // levelCount starts at 1, so the third track is 3. currentLevel is neither, but an index into
    // the play order.
    EXPECT_EQ(entry.themeCount, 1);
    EXPECT_EQ(entry.levelCount, 3);
    // Stepping wraps round within the theme.
    settings().StepLevel(-3);
    EXPECT_EQ(settings().levelChoiceTxt->text(), std::to_string(levels().tracksInTheme[1]));
}

TEST_F(SettingsScreenTest, BackOverAPausedRaceReturnsToThePausePopup) {
    OpenSettingsFromThePausePopup();
    // Checked before going back, since the hidden settings screen expected below would also be
    // found if it had not opened at all.
    ASSERT_EQ(ui().currentScreen, ScreenName::Settings);
    ASSERT_TRUE(settings().gameObject().activeSelf());
    Shown("BackButton")->Click();
    // Game time is frozen, yet the screens still have to change, so this also relies on their
    // transitions running on unscaled time.
    Seconds(1.5);
    EXPECT_TRUE(popups().pauseGO->activeSelf());
    EXPECT_FALSE(home().gameObject().activeSelf()) << "the home screen is not shown over a paused race";
    EXPECT_FALSE(settings().gameObject().activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
}

TEST_F(SettingsScreenTest, SwitchingOverAPausedRaceKeepsTheRaceAndItsPausePopup) {
    OpenSettingsFromThePausePopup();
    ASSERT_TRUE(settings().gameObject().activeSelf());
    Flip("OrientationToggle");
    // Long enough for the loading screen to come and go and for the pause popup to open again in
    // the new layout.
    Seconds(3.0);
    EXPECT_EQ(GameplayManager::currentOrientation, OrientationType::Landscape);
    EXPECT_FALSE(popups().isLoadingScreenActive());
    EXPECT_TRUE(popups().pauseGO->activeSelf()) << "the pause popup is back";
    const Engine::GameObject* landscapeRoot =
        popups().GetComponent<PopUpsScreenOrientationHandler>()->popupScreenGOs[1].Get();
    bool inLandscapeLayout = false;
    // Being active does not tell which layout the popup belongs to, so the walk goes up through
    // its parents to the top, and the result stays true once the landscape root has been met.
    for (const Engine::Transform* t = &popups().pauseGO->transform(); t; t = t->parent())
        inLandscapeLayout |= &t->gameObject() == landscapeRoot;
    EXPECT_TRUE(inLandscapeLayout) << "the pause popup of the new layout";
    EXPECT_FALSE(home().gameObject().activeSelf());
    EXPECT_FALSE(settings().gameObject().activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f) << "the race stays frozen";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

// Checks the switch in stages. Within the 0.3 s of the flip the event is logged and the loading
// screen is up, 0.4 s later the orientation has changed behind it, and after another 1.5 s the
// home screen shows with the loader gone.
TEST_F(SettingsScreenTest, SwitchingToLandscapeEndsOnHomeInLandscapeAndIsStored) {
    OpenSettings();
    Flip("OrientationToggle");
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"SettingScr/Orientation/Landscape"});
    EXPECT_TRUE(popups().isLoadingScreenActive());
    Seconds(0.4);
    EXPECT_EQ(GameplayManager::currentOrientation, OrientationType::Landscape);
    EXPECT_EQ(Engine::Device::WindowShape(), Engine::ScreenShape::Landscape);
    // Stored as 1 for landscape and 0 for portrait; the fallback of -1 makes a missing key fail
    // both ways.
    EXPECT_EQ(Engine::Prefs::GetInt("Orientation", -1), 1);
    Seconds(1.5);
    EXPECT_EQ(ui().currentScreen, ScreenName::Home);
    EXPECT_TRUE(home().gameObject().activeSelf());
    auto* o = home().GetComponent<HomeScreenOrientationHandler>();
    EXPECT_FALSE(o->homeScreenGOs[0]->activeSelf());
    EXPECT_TRUE(o->homeScreenGOs[1]->activeSelf());
    // Compares the labels themselves, not their text: a reference still pointing at the portrait
    // label would have the level written where the player can't see it.
    EXPECT_EQ(home().levelCountTxt.Get(),
              Engine::UI::FindInTree<Engine::UI::Text>(*o->homeScreenGOs[1], "LevelText"));
    EXPECT_FALSE(popups().isLoadingScreenActive());
    // And back: the settings screen opens with the switch on, and turns it off again.
    ui().ShowScreen(ScreenName::Settings, nullptr, {});
    Seconds(1.2);
    EXPECT_TRUE(settings().orientationTgl->isOn());
    // Finds the landscape layout's own switch, as the lookup follows the layout now active. Ending
    // in portrait also puts the shared orientation back.
    Flip("OrientationToggle");
    Seconds(2.0);
    EXPECT_EQ(GameplayManager::currentOrientation, OrientationType::Portrait);
    EXPECT_EQ(Engine::Prefs::GetInt("Orientation", -1), 0);
    EXPECT_TRUE(home().GetComponent<HomeScreenOrientationHandler>()->homeScreenGOs[0]->activeSelf());
}

}  // namespace
}  // namespace VoltrixTests
