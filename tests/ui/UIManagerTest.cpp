#include "support/UISessionFixture.h"

#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/UIManager.h"

using namespace TorvaneArcadeRacing::Singletons;

namespace VoltrixTests {

namespace {

// A screen whose entry and exit take a set time and which writes down what happens to it.
class FakeScreen : public ScreenBase {
public:
    std::string label;
    float entry = 0.5f, exit = 0.5f;
    std::vector<std::string>* log = nullptr;
    int backs = 0;
    bool completesExit = true;

    void OnClickBack() override { ++backs; }
    void ShowScreen(std::function<void()> onComplete) override {
        Note("show");
        Engine::Tweens::DelayedCall(entry, [this, onComplete] {
            Note("shown");
            if (onComplete) onComplete();
        }, true);
    }
    void HideScreen(std::function<void()> onComplete) override {
        Note("hide");
        if (!completesExit) return;
        Engine::Tweens::DelayedCall(exit, [this, onComplete] {
            Note("hidden");
            if (onComplete) onComplete();
        }, true);
    }
    void ShowScreen(std::function<void()> onComplete, const std::vector<std::string>& values) override {
        Note("show:" + values[0]);
        if (onComplete) onComplete();
    }

private:
    void Note(const std::string& what) {
        if (log) log->push_back(label + "." + what);
    }
};

std::vector<std::string>* gLog = nullptr;

void BuildScreensScene(Engine::Scene& scene) {
    Engine::GameObject* root = Engine::GameObject::Create("UIManager", &scene);
    auto make = [&](const char* name) {
        FakeScreen* s = Engine::GameObject::CreateChild(root->transform(), name)->AddComponent<FakeScreen>();
        s->label = name;
        s->log = gLog;
        s->gameObject().SetActive(false);
        return Engine::Ref<ScreenBase>(s);
    };
    UIManager* ui = root->AddComponent<UIManager>();
    ui->homeScreenHandler = make("Home");
    ui->garageScreenHandler = make("Garage");
    ui->shopScreenHandler = make("Shop");
    ui->settingsScreenHandler = make("Settings");
    ui->resultScreenHandler = make("Result");
}

}  // namespace

class UIManagerTest : public UISessionFixture {
protected:
    void SetUp() override {
        gLog = &log;
        UISessionFixture::SetUp();
        rt->RegisterScene("Screens", BuildScreensScene);
        rt->LoadSceneImmediate("Screens");
        Frame();
    }
    void TearDown() override {
        UISessionFixture::TearDown();
        gLog = nullptr;
    }
    UIManager& manager() { return *UIManager::Instance(); }
    FakeScreen& screen(ScreenName n) { return *static_cast<FakeScreen*>(manager().Screen(n)); }
    std::vector<std::string> log;
};

// The home screen comes first; a switch lets the old screen finish its exit before the new
// one is even activated, and then plays the new one's entry.
TEST_F(UIManagerTest, ASwitchPlaysTheExitThenTheEntry) {
    Seconds(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"Home.show", "Home.shown"}));
    EXPECT_TRUE(manager().hasActiveScreen);
    log.clear();
    bool done = false;
    manager().ShowScreen(ScreenName::Garage, [&] { done = true; }, {});
    Seconds(0.25);
    EXPECT_FALSE(screen(ScreenName::Garage).gameObject().activeSelf()) << "not before the home screen has left";
    Seconds(0.35);
    EXPECT_FALSE(screen(ScreenName::Home).gameObject().activeSelf());
    EXPECT_TRUE(screen(ScreenName::Garage).gameObject().activeSelf());
    Seconds(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(log, (std::vector<std::string>{"Home.hide", "Home.hidden", "Garage.show", "Garage.shown"}));
    EXPECT_EQ(manager().currentScreen, ScreenName::Garage);

    // The values variant reaches the screen only with values.
    log.clear();
    manager().ShowScreen(ScreenName::Garage, nullptr, {"3"});
    Seconds(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"Garage.hide", "Garage.hidden", "Garage.show:3"}));
}

// A switch asked while the old screen is still leaving wins: the screen asked first is never
// shown, and only one screen ends up on.
TEST_F(UIManagerTest, ASwitchDuringASwitchChainsOnTheScreenThenCurrent) {
    Seconds(0.6);
    log.clear();
    manager().ShowScreen(ScreenName::Garage, nullptr, {});
    Seconds(0.2);
    manager().ShowScreen(ScreenName::Shop, nullptr, {});
    Seconds(1.5);
    EXPECT_EQ(manager().currentScreen, ScreenName::Shop);
    EXPECT_TRUE(screen(ScreenName::Shop).gameObject().activeSelf());
    EXPECT_EQ(std::count(log.begin(), log.end(), "Home.hide"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Home.hidden"), 1) << "the running exit is not asked twice";
    EXPECT_EQ(std::count(log.begin(), log.end(), "Garage.show"), 0);
    EXPECT_FALSE(screen(ScreenName::Garage).gameObject().activeSelf());

    // Asked during the new screen's entry, it hides the new screen and chains to that.
    log.clear();
    manager().ShowScreen(ScreenName::Home, nullptr, {});
    Seconds(0.6);
    manager().ShowScreen(ScreenName::Garage, nullptr, {});
    Seconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"Shop.hide", "Shop.hidden", "Home.show", "Home.hide"}));
    Seconds(1.0);
    EXPECT_EQ(manager().currentScreen, ScreenName::Garage);
    EXPECT_FALSE(screen(ScreenName::Home).gameObject().activeSelf());
}

// A screen that never reports its exit ends the switch there (the result screen loads a scene
// instead); a missing screen is skipped without completion.
TEST_F(UIManagerTest, AScreenThatDoesNotCompleteStopsTheSwitch) {
    Seconds(0.6);
    screen(ScreenName::Home).completesExit = false;
    manager().ShowScreen(ScreenName::Shop, nullptr, {});
    Seconds(2.0);
    EXPECT_FALSE(screen(ScreenName::Shop).gameObject().activeSelf());
    EXPECT_FALSE(manager().hasActiveScreen);

    bool done = false;
    manager().ShowScreen(ScreenName::HUD, [&] { done = true; }, {});  // no HUD in this scene
    Seconds(1.0);
    EXPECT_EQ(manager().currentScreen, ScreenName::HUD);
    EXPECT_FALSE(done);
}

// The back key goes to the current screen, to the popup layer while a popup is up, and over a
// paused race it reopens the pause popup.
TEST_F(UIManagerTest, TheBackKeyGoesWhereThePlayerIsLooking) {
    Seconds(0.6);
    manager().OnClickBack();
    EXPECT_EQ(screen(ScreenName::Home).backs, 1);

    popups().ShowPopup("title.quit", "button.yes", -1, "button.confirm", true, nullptr, nullptr);
    manager().OnClickBack();
    EXPECT_EQ(screen(ScreenName::Home).backs, 1) << "a popup takes the key, and does nothing with it";
    EXPECT_TRUE(popups().noticePopup->activeSelf());
    popups().ResetAllPopups(false);
    popups().noticePopup->SetActive(false);

    manager().isOnboardingActive = true;
    manager().OnClickBack();
    EXPECT_EQ(screen(ScreenName::Home).backs, 1) << "the onboarding overlay takes it too";
    manager().isOnboardingActive = false;

    // Settings over a paused race: the pause popup comes back and settings hears the key.
    manager().ShowScreen(ScreenName::Settings, nullptr, {});
    Seconds(1.2);
    GameplayManager::raceStatus = RaceStatus::Race;
    GameplayManager::gameStatus = GameStatus::GamePause;
    Engine::Time::SetTimeScale(0.0f);
    manager().OnClickBack();
    EXPECT_TRUE(popups().pauseGO->activeSelf());
    EXPECT_EQ(screen(ScreenName::Settings).backs, 1);
}

// After the finish the HUD leaves at once and the result screen comes 5 s of real time later,
// whatever the slow motion of the finish shot, with the time scale back to 1.
TEST_F(UIManagerTest, TheResultScreenComesFiveRealSecondsAfterTheFinish) {
    Seconds(0.6);
    log.clear();
    Engine::Time::SetTimeScale(0.2f);
    session().playerJustFinished.Raise();
    EXPECT_FALSE(manager().hasActiveScreen);
    for (int i = 0; i < 296; ++i) Frame();  // 4.93 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "Result.show"), 0);
    Frames(8);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Result.show"), 1);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(manager().currentScreen, ScreenName::Result);
}

}  // namespace VoltrixTests
