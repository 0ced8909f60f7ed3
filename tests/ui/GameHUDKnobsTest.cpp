// The HUD's progress track over a real race: one knob per start slot, placed along the track by
// that car's share of the distance, labelled with its place.
#include "content/rigs/RaceFixture.h"

#include "core/TrackManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "ui/GameHUDHandler.h"
#include "ui/UIManager.h"

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::TrackManager;
using TorvaneArcadeRacing::Singletons::UIManager;

class GameHUDKnobsTest : public RaceFixture {
protected:
    GameHUDKnobsTest() { loadRaceScene = false; }
    void SetUp() override {
        RaceFixture::SetUp();
        rt->AddSystem(&tweens);
        rt->AddSystem(&uiSystem);
        LoadRace();
        StartRace();
        UIManager::Instance()->ShowScreen(ScreenName::HUD, nullptr, {});
        FingerDown();
    }
    GameHUDHandler& hud() { return *UIManager::Instance()->gameHUDHandler.Get(); }
    float KnobX(int i) { return hud().botProgressKnob[size_t(i)]->anchoredPosition().x; }

    Engine::TweenManager tweens;
    Engine::UI::UISystem uiSystem;
};

TEST_F(GameHUDKnobsTest, EachKnobFollowsItsCarAndShowsItsPlace) {
    Seconds(6.0);
    ASSERT_EQ(hud().botProgressKnob.size(), 6u);
    const float start = hud().botStartXPos, end = hud().botEndXPos;
    bool anyMoved = false;
    for (int slot = 0; slot < 6; ++slot) {
        const float share = tracker(car(slot)).CurrentDistancePercentage();
        // A refresh every 0.1 s and a 0.1 s glide: the knob trails its car by a few units at most.
        EXPECT_NEAR(KnobX(slot), start + (end - start) * share, 4.0f) << "slot " << slot;
        EXPECT_EQ(hud().botProgressPosTxt[size_t(slot)]->text(), std::to_string(car(slot).currentPosition + 1));
        anyMoved = anyMoved || KnobX(slot) > start + 1.0f;
    }
    EXPECT_TRUE(anyMoved) << "six seconds into the race the field has left the start";
    EXPECT_EQ(hud().botProgressKnob[5].Get(), hud().botProgressKnob.back().Get()) << "the player's own knob";
}

TEST_F(GameHUDKnobsTest, OnALevelWithoutBotsTheKnobsStayPut) {
    TrackManager::Instance()->spawnBots = false;
    Seconds(0.5);
    std::vector<float> before;
    for (int slot = 0; slot < 6; ++slot) before.push_back(KnobX(slot));
    const std::string label = hud().botProgressPosTxt[0]->text();
    Seconds(4.0);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(KnobX(slot), before[size_t(slot)]) << "slot " << slot;
    EXPECT_EQ(hud().botProgressPosTxt[0]->text(), label);
    TrackManager::Instance()->spawnBots = true;
}

}  // namespace
}  // namespace VoltrixTests
