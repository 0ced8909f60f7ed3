#include "support/RaceScreensSupport.h"

#include "core/GameProgressData.h"
#include "platform/time/Time.h"
#include "ui/ResultScreenOrientationHandler.h"
#include "ui/UIParticles.h"

#include <fstream>
#include <sstream>

using namespace TorvaneArcadeRacing::Singletons;

namespace VoltrixTests {
namespace {

class ResultScreenTest : public RaceScreensFixture {
protected:
    // The result screen shown as the screen manager shows it after a finish in `rank`.
    void Finish(int rank) {
        session().currentPlayerRank = rank;
        GameplayManager::raceStatus = RaceStatus::FinishLine;
        ui().ShowScreen(ScreenName::Result, nullptr, {});
    }
    std::optional<GameProgressData> Saved() {
        std::ifstream in(data().saveFilePath);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        return GameProgressData::FromJsonText(text.str(), error);
    }
    // Puts the marker at `x` and presses the bonus button in the same frame.
    void PressBonusAt(float x) {
        result().adSlider->SetAnchoredPosition({x, result().adSlider->anchoredPosition().y});
        result().adClaimButton->Click();
    }
};

// The reward of every place, paid, the level advanced and saved as the screen opens, before a
// counter has moved; the counters then count up to the reward.
TEST_F(ResultScreenTest, EveryPlacePaysItsRewardAndIsSavedBeforeTheCounters) {
    const int cash[] = {300, 200, 150, 100, 50, 25};
    const int diamonds[] = {5, 4, 3, 0, 0, 0};
    for (int rank = 0; rank < 6; ++rank) {
        rt->LoadSceneImmediate("Theme");
        Frame();
        ui().HideScreen(nullptr, {});
        Seconds(0.6);
        const GameConsumablesData before = data().gameConsumablesData;
        const int32_t level = levels().currentVisualLevel, index = levels().currentLevel;
        Finish(rank);
        EXPECT_EQ(data().gameConsumablesData.cash, before.cash + cash[rank]) << "place " << rank + 1;
        EXPECT_EQ(data().gameConsumablesData.diamond, before.diamond + diamonds[rank]);
        EXPECT_EQ(levels().currentVisualLevel, level + 1) << "every finish advances the level";
        EXPECT_EQ(levels().currentLevel, (index + 1) % int32_t(levels().levelOrder.size()));
        EXPECT_EQ(result().raceRewardTxt->text(), "0");
        auto saved = Saved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->gameCurrencyData.cash, before.cash + cash[rank]) << "saved at once";
        EXPECT_EQ(saved->gameCurrencyData.diamond, before.diamond + diamonds[rank]);
        EXPECT_EQ(saved->currentVisualLevel, level + 1);
        Seconds(3.5);
        EXPECT_EQ(result().raceRewardTxt->text(), std::to_string(cash[rank]));
        EXPECT_EQ(result().raceDiamondRewardTxt->text(), std::to_string(diamonds[rank]));
        EXPECT_TRUE(result().adClaimButton->interactable);
        EXPECT_TRUE(result().SliderSwinging());
        EXPECT_TRUE(result().confettiParticle->isPlaying()) << "confetti for everyone";
        EXPECT_EQ(result().fireworkParticle->isPlaying(), rank <= 2) << "fireworks for the podium";
        EXPECT_EQ(result().posNumImg->text(), std::to_string(rank + 1));
    }
    EXPECT_EQ(Events("Race/Position").back(), "Race/Position/6");
}

// The zones of the marker, with the exact stops: inside p2..p3 doubles, the neighbours add the
// reward once, anything else half of it.
TEST_F(ResultScreenTest, BonusZonesIncludingTheirExactBoundaries) {
    const std::array<float, 6> p{-330, -200, -70, 70, 200, 330};
    const std::pair<float, float> cases[] = {{0, 2},     {-69.9f, 2}, {69.9f, 2}, {-70, 1},   {70, 1},   {-199.9f, 1},
                                             {199.9f, 1}, {-200, 0.5f}, {200, 0.5f}, {-330, 0.5f}, {330, 0.5f}, {-250, 0.5f}};
    for (const auto& [x, m] : cases) EXPECT_EQ(ResultScreenHandler::MultiplierAt(x, p), m) << "marker at " << x;
}

// Watched to the end: the bonus of the stopped zone is paid and saved, the ad is counted, the
// notice pops up and, confirmed, the counter runs from the reward to reward plus bonus.
TEST_F(ResultScreenTest, AWatchedAdPaysTheBonusOfTheZoneOnce) {
    Finish(0);
    Seconds(2.0);
    const GameConsumablesData before = data().gameConsumablesData;
    PressBonusAt(0.0f);
    EXPECT_FALSE(result().adClaimButton->interactable);
    EXPECT_FALSE(result().SliderSwinging()) << "the marker stops where it was";
    EXPECT_EQ(result().rewardedAdMultiplier, 2.0f);
    ASSERT_EQ(ads->rewardedShown, 1);
    ads->Finish(true);
    Seconds(0.6);  // the binding's completion check, then a frame
    EXPECT_EQ(data().gameConsumablesData.cash, before.cash + 600);
    EXPECT_EQ(data().gameConsumablesData.adsWatched, before.adsWatched + 1);
    EXPECT_EQ(data().gameConsumablesData.diamond, before.diamond) << "diamonds are not multiplied";
    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gameCurrencyData.cash, before.cash + 600);
    ASSERT_TRUE(popups().noticePopup->activeSelf());
    Seconds(0.6);
    popups().buyBtn->Click();
    Seconds(0.6);
    Seconds(1.6);
    EXPECT_EQ(result().raceRewardTxt->text(), "900");
    result().adClaimButton->Click();
    EXPECT_EQ(ads->rewardedShown, 1) << "one try per result";
    EXPECT_EQ(Events("ResultScr"), (std::vector<std::string>{"ResultScr/AdReward/Tap", "ResultScr/AdReward/Rewarded"}));

    result().continueButton->Click();
    EXPECT_EQ(Events("ResultScr/Reward"), std::vector<std::string>{"ResultScr/Reward/900"});
}

// Closed early: nothing is paid, the button stays off and the marker where it stopped; Continue
// reports the reward with the factor it holds.
TEST_F(ResultScreenTest, AClosedAdPaysNothingAndTheButtonStaysOff) {
    Finish(1);
    Seconds(2.0);
    const GameConsumablesData before = data().gameConsumablesData;
    PressBonusAt(-250.0f);
    EXPECT_EQ(result().rewardedAdMultiplier, 0.5f);
    ads->Finish(false);
    Seconds(1.0);
    EXPECT_EQ(data().gameConsumablesData, before);
    EXPECT_FALSE(result().adClaimButton->interactable);
    EXPECT_NEAR(result().adSlider->anchoredPosition().x, -250.0f, 1e-3f);
    EXPECT_FALSE(popups().noticePopup->activeSelf());
    result().continueButton->Click();
    result().continueButton->Click();
    EXPECT_EQ(Events("ResultScr/Reward"), std::vector<std::string>{"ResultScr/Reward/300"}) << "200 + floor(0.5 x 200)";
}

TEST_F(ResultScreenTest, ContinueBeforeABonusReportsTheDefaultFactor) {
    Finish(5);
    Seconds(2.0);
    result().continueButton->Click();
    EXPECT_EQ(Events("ResultScr/Reward"), std::vector<std::string>{"ResultScr/Reward/62"}) << "25 + floor(1.5 x 25)";
    EXPECT_EQ(Events("Race/"), (std::vector<std::string>{"Race/Status/Completed", "Race/Position/6"}));
}

// The review: a first place once the shown level (after the advance) is 4 or more, and only while
// the player has not been through the review flow.
TEST_F(ResultScreenTest, AReviewIsAskedOnlyForAWinFromLevelFourWhileUnset) {
    struct Case {
        int rank, levelBefore, reviewed;
        bool asks;
    };
    // Last: once the flag is set the review manager leaves at the next load, for the whole run.
    const Case cases[] = {{0, 3, 0, true}, {0, 2, 0, false}, {1, 9, 0, false}, {2, 9, 0, false},
                          {0, 12, 0, true}, {0, 9, 1, false}};
    for (const Case& c : cases) {
        rt->LoadSceneImmediate("Theme");
        Frame();
        ui().HideScreen(nullptr, {});
        Seconds(0.6);
        Engine::Prefs::SetInt("PlayerReviewed", c.reviewed);
        levels().currentVisualLevel = c.levelBefore;
        reviews = 0;
        Finish(c.rank);
        Seconds(1.6);
        EXPECT_EQ(reviews, 0) << "at the end of the entry, not before";
        Seconds(0.2);
        EXPECT_EQ(reviews, c.asks ? 1 : 0) << "place " << c.rank + 1 << ", level " << c.levelBefore << " -> "
                                           << levels().currentVisualLevel << ", reviewed " << c.reviewed;
    }
}

TEST_F(ResultScreenTest, OrientationSwapsEveryReference) {
    auto& o = *result().GetComponent<ResultScreenOrientationHandler>();
    GameplayManager::currentOrientation = OrientationType::Landscape;
    Finish(2);
    const ResultScreenVariables& v = o.resultScreenVariables[1];
    EXPECT_TRUE(o.resultScreenGOs[1]->activeSelf());
    EXPECT_FALSE(o.resultScreenGOs[0]->activeSelf());
    EXPECT_EQ(result().continueButton.Get(), v.continueButton.Get());
    EXPECT_EQ(result().raceRewardTxt.Get(), v.raceRewardTxt.Get());
    EXPECT_EQ(result().adSlider.Get(), v.adSlider.Get());
    EXPECT_EQ(result().sliderXPos, v.sliderXPos);
    EXPECT_NE(result().raceRewardTxt.Get(), o.resultScreenVariables[0].raceRewardTxt.Get());
    Seconds(3.5);
    EXPECT_EQ(v.raceRewardTxt->text(), "150") << "the counter runs on the landscape label";
    EXPECT_EQ(result().posShieldImg->sprite, result().posShieldSprites[2]);
}

}  // namespace
}  // namespace VoltrixTests
