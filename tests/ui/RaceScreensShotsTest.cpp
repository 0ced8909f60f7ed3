// The race HUD mid-race, the pause popup over it and the result screen, drawn for real
// (offscreen GL) in both orientations and both languages, with a check that no text overflows
// its box, leaves the window or overlaps another text. With VX_UI_SHOTS_DIR set the frames are
// written there as PNGs for a person to look at.

#include <gtest/gtest.h>

#include "support/DrawnScreensFixture.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "platform/ui/Canvas.h"
#include "ui/GameHUDHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/ResultScreenHandler.h"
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

class RaceScreensShotsTest : public VoltrixTests::DrawnScreensFixture {};

TEST_P(RaceScreensShotsTest, HUDPauseAndResultFitTheirWindow) {
    run_->Advance(7.0);
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    GameHUDHandler* hud = ui().gameHUDHandler.Get();
    ASSERT_TRUE(hud && hud->gameObject().activeInHierarchy()) << "the HUD comes in at the start";
    Check("hud", &hud->gameObject());

    hud->OnClickPauseButton();
    run_->Advance(run_->time() + 0.8);
    PopupScreenHandler& popups = *GameplayManager::Instance()->popupScreen.Get();
    ASSERT_TRUE(popups.pauseGO->activeSelf());
    Check("pause", popups.pauseGO.Get());
    popups.ResumeButton->Click();
    run_->Advance(run_->time() + 1.5);

    GameplayManager::Instance()->currentPlayerRank = 0;
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    ui().ShowScreen(ScreenName::Result, nullptr, {});
    run_->Advance(run_->time() + 4.2);
    auto* result = static_cast<ResultScreenHandler*>(ui().Screen(ScreenName::Result));
    ASSERT_TRUE(result && result->gameObject().activeInHierarchy());
    Check("result", &result->gameObject());
}

std::vector<ShotCase> Cases() {
    return {{540, 960, "en"}, {540, 960, "fr"}, {1280, 720, "en"}, {1280, 720, "fr"}};
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, RaceScreensShotsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return fmt::format("{}x{}_{}", info.param.width, info.param.height, info.param.language);
                         });

}  // namespace
