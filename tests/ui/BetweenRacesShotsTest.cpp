// The home screen on the grid, the settings screen and the sponsor card, drawn for real
// (offscreen GL) over the race scene in both orientations and both languages, with a check that
// no text overflows its box, leaves the window or overlaps another text. With VX_UI_SHOTS_DIR
// set the frames are written there as PNGs for a person to look at.

#include <gtest/gtest.h>

#include "support/TextFitCheck.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SponsorCard.h"
#include "ui/UIManager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace Engine;
using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::UIManager;

namespace {

struct ShotCase {
    int width, height;
    const char* language;
};

class BetweenRacesShotsTest : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        const ShotCase c = GetParam();
        prefs_ = std::filesystem::temp_directory_path() / fmt::format("voltrix-home-shots-{}.json", ::getpid());
        std::filesystem::remove(prefs_);
        Prefs::UseFile(prefs_);
        Prefs::SetInt("langset", std::string(c.language) == "fr" ? 1 : 0);
        context_ = OffscreenContext::Create(c.width, c.height);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        RaceRunOptions o;
        o.width = c.width;
        o.height = c.height;
        o.interface = true;
        o.startAt = 1000.0;  // the race waits on the grid behind the screens
        run_ = std::make_unique<RaceRun>(o, renderer_.get());
    }
    void TearDown() override {
        run_.reset();
        renderer_.reset();
        context_.reset();
        Prefs::Reset();
        std::filesystem::remove(prefs_);
        GameplayManager::currentOrientation = OrientationType::Portrait;
        GameplayManager::raceStatus = RaceStatus::Idle;
        Time::SetTimeScale(1.0f);
    }
    UIManager& ui() { return *UIManager::Instance(); }

    // Checks the texts under `root` and saves the frame as `name`. Knob labels ride on their
    // racers and bunch up as the cars do, so they are passed over.
    void Check(const std::string& name, GameObject* root) {
        ASSERT_NE(root, nullptr) << name;
        const ShotCase c = GetParam();
        VoltrixTests::ExpectTextsFit(*root, name, fmt::format("({}x{} {})", c.width, c.height, c.language), {"KnobPos"});
        VoltrixTests::SaveShotIfAsked(fmt::format("{}-{}x{}-{}", name, c.width, c.height, c.language));
    }

    std::filesystem::path prefs_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<RaceRun> run_;
};

TEST_P(BetweenRacesShotsTest, HomeSettingsAndSponsorCardFitTheirWindow) {
    // A race run hands the grid to the HUD at once; the home screen is brought back over it.
    run_->Advance(0.5);
    ui().ShowScreen(ScreenName::Home, nullptr, {});
    run_->Advance(run_->time() + 1.5);
    ASSERT_EQ(ui().currentScreen, ScreenName::Home);
    Check("home", &ui().Screen(ScreenName::Home)->gameObject());
    ui().ShowScreen(ScreenName::Settings, nullptr, {});
    run_->Advance(run_->time() + 1.3);
    Check("settings", &ui().Screen(ScreenName::Settings)->gameObject());
    ui().ShowScreen(ScreenName::Home, nullptr, {});
    run_->Advance(run_->time() + 1.3);
    ASSERT_NE(SponsorCard::Instance(), nullptr);
    SponsorCard::Instance()->Show([](bool) {});
    run_->Advance(run_->time() + 1.2);
    Check("sponsor", &SponsorCard::Instance()->gameObject());
    SponsorCard::Instance()->Close();
}

std::vector<ShotCase> Cases() {
    return {{540, 960, "en"}, {540, 960, "fr"}, {1280, 720, "en"}, {1280, 720, "fr"}};
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, BetweenRacesShotsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
                         });

}  // namespace
