// The desktop's rewarded ad end to end: the home screen's nitro button, the ads facade, the
// desktop binding and the sponsor card.
#include "support/BetweenRacesFixture.h"

#include "ui/SponsorCard.h"

namespace VoltrixTests {
namespace {

class SponsorCardTest : public BetweenRacesFixture {
protected:
    // The ads binding and the card are put in place on top of the base fixture's services before
    // the theme is entered, so every click in the tests runs through DesktopAds and the real card.
    void SetUp() override {
        BetweenRacesFixture::SetUp();
        Engine::Services::SetAds(std::make_unique<Engine::DesktopAds>());
        SponsorCard::Install();
        EnterTheme();
    }
    SponsorCard& card() { return *SponsorCard::Instance(); }
    Engine::UI::Button* NitroButton() {
        auto* o = home().GetComponent<HomeScreenOrientationHandler>();
        return Engine::UI::FindInTree<Engine::UI::Button>(*o->homeScreenGOs[0], "NitroAdButton");
    }
};

TEST_F(SponsorCardTest, OnlyACardWatchedToTheEndPaysANitro) {
    struct Case {
        const char* how;
        double watchSeconds;  // then closed, if still up
        bool back;            // closed with the back key rather than the button
        int nitro;
    };
    const int start = data().gameConsumablesData.nitro;
    int expected = start;
    // The cases share one session, so the expected count runs on from case to case: start, start,
    // start, start + 1, start + 2. The last case shows that an ad can pay again after an earlier
    // reward.
    for (const Case c : {Case{"closed at once", 0.1, false, 0}, Case{"closed at 4 s", 4.0, false, 0},
                         Case{"back key", 1.0, true, 0}, Case{"watched", 5.2, false, 1},
                         Case{"watched again", 5.2, false, 1}}) {
        SCOPED_TRACE(c.how);
        NitroButton()->Click();
        Frame();
        ASSERT_TRUE(card().showing());
        Seconds(c.watchSeconds);
        // A card that has run its time is already down, so only the cases that leave early reach
        // the close button or the key.
        if (card().showing()) {
            if (c.back) {
                Press(Engine::Key::Escape);
            } else {
                card().layouts[0].closeBtn->Click();
            }
        }
        EXPECT_FALSE(card().showing());
        Seconds(0.7);  // the facade's answer comes after its loader
        expected += c.nitro;
        EXPECT_EQ(data().gameConsumablesData.nitro, expected);
        EXPECT_EQ(popups().IsAnyPopupActive(), c.nitro > 0) << "a reward is announced, nothing else";
        if (popups().IsAnyPopupActive()) {
            // The reward popup has to be dismissed here, or it would still be up when the next
            // case checks for popups.
            popups().buyBtn->Click();
            Seconds(0.8);
        }
    }
    EXPECT_EQ(data().gameConsumablesData.nitro, start + 2);
}

TEST_F(SponsorCardTest, ASecondAdWhileTheCardIsUpIsNotAvailable) {
    std::vector<bool> outcomes;
    card().Show([&](bool r) { outcomes.push_back(r); });
    card().Show([&](bool r) { outcomes.push_back(r); });
    // The refusal arrives inside the second Show call, before any frame has run, while the first
    // callback stays pending. Its true comes only after the card's full time, which also shows
    // that the refused call did not disturb the running card.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    Seconds(SponsorCard::kSeconds + 0.2);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace VoltrixTests
