// The home screen on the grid, the settings screen and the sponsor card, drawn for real
// (offscreen GL) over the race scene in both orientations and both languages, with a check that
// no text overflows its box, leaves the window or overlaps another text. With VX_UI_SHOTS_DIR
// set the frames are written there as PNGs for a person to look at.

#include <gtest/gtest.h>

#include "support/DrawnScreensFixture.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "platform/ui/Canvas.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SponsorCard.h"
#include "ui/UIManager.h"

#include <fmt/format.h>


using namespace Engine;
using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::UIManager;

namespace {

using VoltrixTests::ShotCase;

class BetweenRacesShotsTest : public VoltrixTests::DrawnScreensFixture {
protected:
    // The race waits on the grid behind the screens.
    void AdjustRun(RaceRunOptions& o) override { o.startAt = 1000.0; }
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
