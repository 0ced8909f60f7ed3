// Every popup, the splash and the loading screen drawn for real (offscreen GL) in both
// orientations and both languages at phone, laptop and 1440p sizes, with a check that no text
// overflows its box, sticks out of its panel or the window, or overlaps another text. With
// VX_UI_SHOTS_DIR set the frames are written there as PNGs for a person to look at.

#include <gtest/gtest.h>

#include "support/TextFitCheck.h"
#include "content/scenes/LauncherScene.h"
#include "core/GameplayManager.h"
#include "platform/input/Input.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UISystem.h"
#include "ui/PopupScreenHandler.h"
#include "ui/localization/LocalizationManager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace Engine;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

namespace {

// The orientation is not a field: SetUp derives it from width > height, so 1280x720 is landscape
// and 540x960 portrait, and a square window would count as portrait.
struct ShotCase {
    int width, height;
    const char* language;
};

class PopupLayoutShotsTest : public ::testing::TestWithParam<ShotCase> {
protected:
    // Preferences and orientation are put in place before the launcher scene loads, so code that
    // runs during the load already finds this case's values.
    void SetUp() override {
        const ShotCase c = GetParam();
        // The process id keeps test processes running side by side from sharing one file; the
        // remove clears what an earlier run with the same id may have left.
        prefs_ = std::filesystem::temp_directory_path() / fmt::format("voltrix-ui-shots-{}.json", ::getpid());
        std::filesystem::remove(prefs_);
        Prefs::UseFile(prefs_);
        Prefs::SetInt("langset", std::string(c.language) == "fr" ? 1 : 0);
        GameplayManager::currentOrientation = c.width > c.height ? OrientationType::Landscape : OrientationType::Portrait;
        context_ = OffscreenContext::Create(c.width, c.height);
        // Skipping here leaves out the test body but TearDown still runs, so TearDown has to cope
        // with a renderer and runtime that were not created.
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        runtime_ = std::make_unique<Runtime>(clock_);
        runtime_->AddSystem(&tweens_);
        runtime_->AddSystem(&ui_);
        runtime_->AddSystem(renderer_.get());
        InputFeed::SetScreenSize({float(c.width), float(c.height)});
        Content::RegisterLauncherScene(*runtime_);
        runtime_->RegisterScene("Shots", [](Scene&) {});
        runtime_->LoadSceneImmediate(Content::kLauncherSceneName);
    }
    // Torn down against the order of creation: the runtime holds plain pointers to its systems,
    // and the renderer was built on the context. The static settings are then put back for the
    // next test in this process.
    void TearDown() override {
        runtime_.reset();
        renderer_.reset();
        context_.reset();
        Prefs::Reset();
        std::filesystem::remove(prefs_);
        GameplayManager::currentOrientation = OrientationType::Portrait;
        Time::SetTimeScale(1.0f);
    }
    // Fixed steps of 1/30 s, rounded up to whole frames: 0.25 s would run eight, about 0.267 s.
    void Seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 30.0) runtime_->StepFrame(1.0 / 30.0);
    }
    PopupScreenHandler& popups() { return *GameplayManager::Instance()->popupScreen.Get(); }

    // Checks the texts under `root` and saves the frame as `name`.
    void Check(const std::string& name, GameObject* root) {
        // An ASSERT in a helper leaves only the helper, so a missing root fails the case while the
        // popups after it are still checked.
        ASSERT_NE(root, nullptr) << name;
        const ShotCase c = GetParam();
        VoltrixTests::ExpectTextsFit(*root, name, fmt::format("({}x{} {})", c.width, c.height, c.language));
        // A name such as "loading-540x960-fr" keeps one case from overwriting the frames of
        // another.
        VoltrixTests::SaveShotIfAsked(fmt::format("{}-{}x{}-{}", name, c.width, c.height, c.language));
    }

    std::filesystem::path prefs_;
    VirtualClock clock_;
    TweenManager tweens_;
    UI::UISystem ui_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<Runtime> runtime_;
};

// Each step shows one popup and waits out its entry before checking. The popups are not closed in
// between; a check covers just the texts under the root it is given.
TEST_P(PopupLayoutShotsTest, EveryPopupFitsItsWindow) {
    // Belongs to the launcher scene, so the pointer must not be used after the switch to "Shots".
    GameObject* splash = runtime_->FindGameObject("SplashCanvas");
    // The waits add up: 1.6 s is inside the first splash, 3.4 s inside the second, and by 4.9 s
    // the splash has to be over.
    Seconds(1.6);
    Check("splash-studio", splash);
    Seconds(1.8);
    Check("splash-game", splash);
    Seconds(1.5);
    ASSERT_TRUE(GameplayManager::Instance()->splashCompleted);
    runtime_->LoadSceneImmediate("Shots");

    popups().ShowLoadingScreen(true);
    Seconds(0.6);
    Check("loading", popups().loadingScreenGO.Get());
    popups().ShowLoadingScreen(false);

    popups().ShowPopup("desc.morestars", "button.buycash", -1, "title.alert", true, nullptr, nullptr);
    Seconds(0.7);
    Check("notice", popups().noticePopup.Get());

    popups().ShowRewardPopup(UI::SpriteAtlas::Shared().Find("Diamond"), UI::Theme::Special(), "title.congrats",
                             "car.available.msg", "desc.gotit", "Thunderbolt", nullptr);
    // Longer than the reward's entry of 1.75 s, so the claim button, which comes last, is in the
    // frame.
    Seconds(2.0);
    Check("reward", popups().rewardPopup.Get());

    popups().OpenDailyReward(25, nullptr);
    Seconds(0.5);
    Check("daily", popups().dailyCliamGo.Get());

    // Pausing stops game time, and the reward's entry runs on game time, so the pause has to come
    // after it.
    popups().ShowPausePopup();
    Seconds(0.7);
    Check("pause", popups().pauseGO.Get());

    popups().ShowMiniLoadingScreen(true);
    Seconds(0.4);
    // A show can stay pending while the launcher scene or the loading screen is up. Both are gone
    // by now, and this catches a loader that still did not appear.
    ASSERT_TRUE(popups().miniLoadingScreenGO->activeSelf());
    Check("miniloader", popups().miniLoadingScreenGO.Get());
}

// The large windows take seconds each on a software rasteriser: they run when someone is looking.
std::vector<ShotCase> Cases() {
    std::vector<ShotCase> cases = {{540, 960, "en"}, {540, 960, "fr"}, {1280, 720, "en"}, {1280, 720, "fr"}};
    // Four cases by default, eight with the variable set, even if it is set to nothing, since only
    // a null result counts as unset.
    if (std::getenv("VX_UI_SHOTS_DIR"))
        for (const char* lang : {"en", "fr"}) {
            cases.push_back({2560, 1440, lang});
            cases.push_back({1440, 2560, lang});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, PopupLayoutShotsTest,
                         ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "540x960_fr" without a hyphen.
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
                         });

}  // namespace
