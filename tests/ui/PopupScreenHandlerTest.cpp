#include "support/UISessionFixture.h"

#include "platform/audio/AudioListener.h"
#include "platform/time/Time.h"
#include "platform/ui/SpriteAtlas.h"
#include "ui/CurrencyText.h"
#include "ui/UIManager.h"
#include "ui/localization/LocalizationManager.h"

using namespace TorvaneArcadeRacing::Singletons;

namespace VoltrixTests {

class PopupTest : public UISessionFixture {
protected:
    void SetUp() override {
        UISessionFixture::SetUp();
        Frame();
    }
    void TearDown() override {
        Engine::AudioListener::volume = 1.0f;
        UISessionFixture::TearDown();
    }
    PopupScreenHandler& p() { return popups(); }
    float ScaleX(const Engine::Ref<Engine::UI::RectTransform>& rt) { return rt->scale().x; }
    void Press(const Engine::Ref<Engine::UI::Button>& b) { b->onClick.Raise(); }
};

// The notice: 0.5 s in on unscaled time (it opens over a frozen race), the keys looked up,
// 0.5 s out after the confirm press, and the callback once, however often the player pressed.
TEST_F(PopupTest, NoticeShowsLooksUpItsTextsAndConfirmsOnce) {
    Engine::Time::SetTimeScale(0.0f);
    int confirmed = 0, closed = 0;
    p().ShowPopup("desc.nocash", "button.buycash", 1, "title.alert", false, [&] { ++confirmed; }, [&] { ++closed; });
    EXPECT_TRUE(p().noticePopup->activeSelf());
    EXPECT_TRUE(p().IsAnyPopupActive());
    EXPECT_FALSE(p().backBtn->gameObject().activeSelf()) << "no close button asked for";
    EXPECT_EQ(p().titleTxt->text(), "Oops!");
    EXPECT_EQ(p().confirmTxt->Label()->text(), "GET CASH");
    Seconds(0.24);
    EXPECT_LT(ScaleX(p().popupRect), 0.01f) << "the panel opens after the background";
    EXPECT_GT(p().bgImg->alpha(), 0.6f);
    Seconds(0.3);
    EXPECT_NEAR(p().bgImg->alpha(), 0.8f, 1e-3f);
    EXPECT_NEAR(ScaleX(p().popupRect), 1.0f, 1e-3f);
    EXPECT_NEAR(p().leftBorderRect->anchoredPosition().x, -p().xInPos, 0.5f);

    Press(p().buyBtn);
    Seconds(0.3);
    Press(p().buyBtn);  // a second press restarts the closing
    Seconds(0.4);
    EXPECT_EQ(confirmed, 0) << "the restarted closing has not ended yet";
    Seconds(0.2);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(p().noticePopup->activeSelf());
    EXPECT_FALSE(p().bgImg->enabled());
    Press(p().buyBtn);
    Seconds(1.0);
    EXPECT_EQ(confirmed, 1) << "a callback is forgotten once it ran";
    EXPECT_EQ(closed, 0);
}

// Each showing binds the buttons anew: the second notice's confirm runs only its own callback,
// and its close button only the close callback.
TEST_F(PopupTest, ASecondNoticeReplacesTheFirstOnesCallbacks) {
    std::vector<std::string> calls;
    p().ShowPopup("desc.nocash", "button.ok", -1, "title.alert", true, [&] { calls.push_back("first ok"); },
                  [&] { calls.push_back("first close"); });
    Seconds(0.6);
    p().ShowPopup("desc.nodiamond", "button.ok", -1, "title.alert", true, [&] { calls.push_back("second ok"); },
                  [&] { calls.push_back("second close"); });
    EXPECT_TRUE(p().backBtn->gameObject().activeSelf());
    Seconds(0.6);
    Press(p().backBtn);
    Seconds(0.6);
    EXPECT_EQ(calls, std::vector<std::string>{"second close"});
    p().ShowPopup("no.such.key", "button.ok", -1, "title.alert", false, nullptr, nullptr);
    EXPECT_EQ(p().contentTxt->text(), "[no.such.key]") << "a missing key shows in brackets";
}

// The reward: 1.75 s in and 1.5 s out on game time, white glow unless coloured, the car's
// name in "car.available.msg", and that text following a change of language.
TEST_F(PopupTest, RewardAnimatesOnGameTimeAndFollowsTheLanguage) {
    int claimed = 0;
    const Engine::UI::Sprite* icon = Engine::UI::SpriteAtlas::Shared().Find("Diamond");
    p().ShowRewardPopup(icon, std::nullopt, "title.congrats", "car.available.msg", "desc.gotit", "Thunderbolt",
                        [&] { ++claimed; });
    EXPECT_EQ(p().rewardIcon->sprite, icon);
    EXPECT_EQ(p().rewardGlow->color.r, 1.0f);
    EXPECT_EQ(p().rewardInfoTxt->text(), "The Thunderbolt is now available in the garage!");
    Seconds(1.70);
    EXPECT_TRUE(p().rewardInOutAnim.IsActive()) << "the claim button is the last to appear";
    Seconds(0.1);
    EXPECT_FALSE(p().rewardInOutAnim.IsActive());
    EXPECT_NEAR(p().rewardClaimBtnRect->scale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(p().rewardGlow->alpha(), 0.5f, 1e-3f);

    LocalizationManager::instance->SetLanguage("fr");
    EXPECT_EQ(p().rewardInfoTxt->text(), "La Thunderbolt est maintenant disponible au garage\u00a0!");
    LocalizationManager::instance->SetLanguage("en");

    // Frozen game time freezes it.
    Press(p().rewardClaimBtn);
    EXPECT_TRUE(p().rewardInOutAnim.IsActive()) << "the exit runs";
    Engine::Time::SetTimeScale(0.0f);
    Seconds(3.0);
    EXPECT_EQ(claimed, 0);
    Engine::Time::SetTimeScale(1.0f);
    int frames = 0;
    while (claimed == 0 && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(claimed, 1);
    EXPECT_NEAR(frames / 60.0, 1.5, 0.05) << "the exit takes 1.5 s of game time";
    EXPECT_FALSE(p().rewardPopup->activeSelf());

    p().ShowRewardPopup(icon, Engine::Color(1, 0, 0, 1), "title.congrats", "desc.newskin", "button.claim", "Ignored",
                        nullptr);
    EXPECT_EQ(p().rewardGlow->color.g, 0.0f);
    EXPECT_EQ(p().rewardInfoTxt->text(), "You unlocked a new paint job!") << "no car name outside car.available.msg";
}

TEST_F(PopupTest, DailyRewardDoesNotCountAsAPopup) {
    int claimed = 0;
    p().OpenDailyReward(25, [&] { ++claimed; });
    EXPECT_TRUE(p().dailyCliamGo->activeSelf());
    EXPECT_FALSE(p().IsAnyPopupActive());
    EXPECT_EQ(p().dailyRewardText->text(), "25 <sprite name=Diamond>");
    Seconds(0.3);
    EXPECT_NEAR(p().rewardHolderRect->scale().x, 1.0f, 1e-3f);
    Press(p().claimBtn);
    Seconds(0.3);
    EXPECT_EQ(claimed, 1);
    EXPECT_FALSE(p().dailyCliamGo->activeSelf());
}

// Pause freezes the race and silences it; Resume brings back the time scale and volume that
// were there; Settings keeps the game paused, and the pause opened again from there resumes
// to 1 and full volume.
TEST_F(PopupTest, PauseResumeAndSettingsKeepTimeAndVolumeRight) {
    rt->LoadSceneImmediate("Theme");
    Frame();
    GameplayManager::raceStatus = RaceStatus::Race;
    Engine::Time::SetTimeScale(0.75f);
    Engine::AudioListener::volume = 0.6f;
    p().ShowPausePopup();
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(Engine::AudioListener::volume, 0.0f);
    EXPECT_EQ(GameplayManager::gameStatus, GameStatus::GamePause);
    EXPECT_FALSE(UIManager::Instance()->hasActiveScreen) << "the HUD slides out";
    Seconds(0.6);
    EXPECT_NEAR(p().pausePanelRect->scale().x, 1.0f, 1e-3f) << "animates on unscaled time";
    EXPECT_NEAR(p().leftPausePanelRect->anchoredPosition().x, -55.0f - p().xInPos, 0.5f);
    p().ShowPausePopup();  // a second pause is ignored
    Press(p().ResumeButton);
    Seconds(0.6);
    EXPECT_EQ(Engine::Time::timeScale(), 0.75f);
    EXPECT_EQ(Engine::AudioListener::volume, 0.6f);
    EXPECT_EQ(GameplayManager::gameStatus, GameStatus::Ingame);
    EXPECT_EQ(UIManager::Instance()->currentScreen, ScreenName::HUD);
    EXPECT_FALSE(p().pauseGO->activeSelf());

    p().ShowPausePopup();
    Seconds(0.6);
    Press(p().SettingsButton);
    Seconds(0.6);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f) << "still paused under the settings";
    EXPECT_EQ(UIManager::Instance()->currentScreen, ScreenName::Settings);
    p().ShowPausePopup();  // the settings screen's back
    Seconds(0.6);
    Press(p().ResumeButton);
    Seconds(0.6);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Engine::AudioListener::volume, 1.0f);

    p().ShowLoadingScreen(true);
    p().ShowPausePopup();
    EXPECT_FALSE(p().pauseGO->activeSelf()) << "no pause over a loader";
}

// The mini loader waits for the loading screen to go and for a scene other than the
// launcher; a hide cancels a pending show.
TEST_F(PopupTest, TheMiniLoaderWaitsForTheLoadingScreenAndTheLauncher) {
    p().ShowMiniLoadingScreen(true);
    Frames(5);
    EXPECT_FALSE(p().miniLoadingScreenGO->activeSelf()) << "not in the launcher scene";
    AllowLaunch();
    session().SwitchScene("Theme");
    Seconds(0.2);
    EXPECT_TRUE(p().isLoadingScreenActive());
    Seconds(2.0);
    EXPECT_EQ(rt->activeScene().name(), "Theme");
    EXPECT_FALSE(p().miniLoadingScreenGO->activeSelf()) << "the loading screen is still up";
    p().ShowLoadingScreen(false);
    Frame();
    EXPECT_TRUE(p().miniLoadingScreenGO->activeSelf());
    const float before = p().sliderRect->transform().localEulerAngles().z;
    Seconds(0.5);
    EXPECT_NE(p().sliderRect->transform().localEulerAngles().z, before) << "it spins";
    p().ShowMiniLoadingScreen(false);
    EXPECT_FALSE(p().miniLoadingScreenGO->activeSelf());

    p().ShowLoadingScreen(true);
    p().ShowMiniLoadingScreen(true);
    p().ShowMiniLoadingScreen(false);
    p().ShowLoadingScreen(false);
    Frames(3);
    EXPECT_FALSE(p().miniLoadingScreenGO->activeSelf()) << "the hide cancelled the pending show";
}

// Across a scene switch the loading screen comes up before the load, stays up through it,
// keeps spinning in the new scene and shows the current orientation's layout.
TEST_F(PopupTest, TheLoadingScreenSpansASceneSwitch) {
    AllowLaunch();
    session().SwitchScene("Theme");
    Seconds(0.15);
    ASSERT_TRUE(p().isLoadingScreenActive());
    Seconds(1.6);
    ASSERT_EQ(rt->activeScene().name(), "Theme");
    EXPECT_TRUE(p().isLoadingScreenActive()) << "the chase camera hides it, not the load";
    const float a = p().outerSliderRect->transform().localEulerAngles().z;
    Seconds(0.3);
    EXPECT_NE(p().outerSliderRect->transform().localEulerAngles().z, a) << "still spinning after the load";

    // Turned to landscape, the next popup operation uses the landscape layout.
    GameplayManager::currentOrientation = OrientationType::Landscape;
    p().ShowLoadingScreen(true);
    EXPECT_EQ(p().loadingScreenGO->transform().parent()->gameObject().name(), "Landscape");
    EXPECT_TRUE(p().loadingScreenGO->activeInHierarchy());
    p().ShowLoadingScreen(false);
    EXPECT_FALSE(p().IsAnyPopupActive());
}

}  // namespace VoltrixTests
