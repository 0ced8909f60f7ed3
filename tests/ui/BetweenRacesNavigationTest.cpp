// The orientation members of the home and settings screens, and both screens played with keys
// and a pad: every button and switch they show can be reached by moving the focus.
#include "support/BetweenRacesFixture.h"

#include "platform/ui/UISystem.h"

#include <set>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

// Walks from the component's own object up through its parents and compares addresses, so a
// component on the root itself counts as under it. A null component gives false, which makes an
// unset reference fail the test instead of crashing it.
bool IsUnder(const Engine::Component* c, const Engine::GameObject& root) {
    if (!c) return false;
    for (const Engine::Transform* t = &c->transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

class BetweenRacesNavigationTest : public BetweenRacesFixture {};

// Landscape comes first and Portrait second, so the second pass has to undo what the first one
// did: the earlier root goes inactive and the references move back.
TEST_F(BetweenRacesNavigationTest, EachOrientationMemberSwapsRootsAndReferences) {
    EnterTheme();
    auto* homeLayouts = home().GetComponent<HomeScreenOrientationHandler>();
    auto* settingsLayouts = settings().GetComponent<SettingsScreenOrientationHandler>();
    for (const OrientationType o : {OrientationType::Landscape, OrientationType::Portrait}) {
        SCOPED_TRACE(int(o));
        // The orientation's number is the index into the handlers' arrays, so this relies on the
        // two values being 0 and 1; 1 - i is then the other layout.
        const size_t i = size_t(o), other = 1 - i;
        // SetOrientation takes no argument, so the static orientation has to be set before either
        // handler is called.
        GameplayManager::currentOrientation = o;

        homeLayouts->SetOrientation();
        const Engine::GameObject& h = *homeLayouts->homeScreenGOs[i];
        EXPECT_TRUE(h.activeSelf());
        EXPECT_FALSE(homeLayouts->homeScreenGOs[other]->activeSelf());
        // The list type is spelled out because the references have different component types, and
        // a plain braced list could not settle on a common one.
        for (const Engine::Component* c :
             std::initializer_list<const Engine::Component*>{home().bgImg.Get(), home().topPanel.Get(),
                                                            home().bottomPanel.Get(), home().levelCountTxt.Get(),
                                                            home().cashBalance.Get(), home().diamondBalance.Get(),
                                                            home().nitroBalance.Get(), home().startTrigger.Get(),
                                                            home().handRect.Get(), home().dotRect.Get(),
                                                            home().leftArrowRect.Get(), home().rightArrowRect.Get(),
                                                            home().firstRingImg.Get(), home().secondRingImg.Get(),
                                                            home().settingsBtnRect.Get(), home().shopBtnRect.Get(),
                                                            home().garageBtnRect.Get(), home().onboardStartRef.Get()})
            EXPECT_TRUE(IsUnder(c, h));
        // This reference is to an object and not to a component, so its RectTransform stands in
        // for it.
        EXPECT_TRUE(IsUnder(home().dailyRewardsBtnGO->GetComponent<Engine::UI::RectTransform>(), h));
        // Two numbers checked as samples of the values that go with the layout. The check at the
        // end that topOutYPos differs between the layouts keeps this one from passing without a
        // swap.
        EXPECT_EQ(home().topOutYPos, homeLayouts->homeScreenVariables[i].topOutYPos);
        EXPECT_EQ(home().anim2YLow, homeLayouts->homeScreenVariables[i].anim2YLow);

        settingsLayouts->SetOrientation();
        const Engine::GameObject& s = *settingsLayouts->settingsScreenGOs[i];
        EXPECT_TRUE(s.activeSelf());
        EXPECT_FALSE(settingsLayouts->settingsScreenGOs[other]->activeSelf());
        for (const Engine::Component* c : std::initializer_list<const Engine::Component*>{
                 settings().mainPanel.Get(), settings().musicTgl.Get(), settings().soundTgl.Get(),
                 settings().orientationTgl.Get(), settings().musicKnobRect.Get(), settings().soundKnobRect.Get(),
                 settings().orientationKnobRect.Get(), settings().knobRect.Get(), settings().lowBtn.Get(),
                 settings().mediumBtn.Get(), settings().highBtn.Get(), settings().knobRectLanguage.Get(),
                 settings().appVersionNumber.Get(), settings().privacyBtn.Get(), settings().rateBtn.Get()})
            EXPECT_TRUE(IsUnder(c, s));
        EXPECT_EQ(settings().outPos, settingsLayouts->settingsScreenVariables[i].outPos);
        EXPECT_EQ(settings().xPosForSelection, settingsLayouts->settingsScreenVariables[i].xPosForSelection);
        // Sizes are checked as well, since two empty lists would pass the comparison above.
        EXPECT_EQ(settings().xPosForSelection.size(), 3u);
        EXPECT_EQ(settings().xPosForLangSelection.size(), 2u);
    }
    // The two layouts really differ, or the swap would prove nothing.
    EXPECT_NE(homeLayouts->homeScreenVariables[0].topOutYPos, homeLayouts->homeScreenVariables[1].topOutYPos);
    EXPECT_NE(settingsLayouts->settingsScreenVariables[0].outPos, settingsLayouts->settingsScreenVariables[1].outPos);
}

// One run of the navigation test. The name becomes part of the gtest test name, so it has to be
// unique and made of letters, digits or underscores.
struct NavigationCase {
    const char* name;
    ScreenName screen;
    OrientationType orientation;
    bool pad;
};

// WithParamInterface adds GetParam() to a fixture that is already a gtest Test; TestWithParam
// would bring in a second Test base.
class FocusNavigationTest : public BetweenRacesFixture, public ::testing::WithParamInterface<NavigationCase> {
protected:
    // Makes one focus move with the device the case asks for. Give it a direction along one axis:
    // x is looked at before y, positive y means up, and a zero vector would count as down.
    void Step(Engine::Vector2 dir) {
        const bool pad = GetParam().pad;
        Engine::Key key = dir.x > 0 ? Engine::Key::Right : dir.x < 0 ? Engine::Key::Left : dir.y > 0 ? Engine::Key::Up
                                                                                                         : Engine::Key::Down;
        Engine::GamepadButton button = dir.x > 0   ? Engine::GamepadButton::DpadRight
                                       : dir.x < 0 ? Engine::GamepadButton::DpadLeft
                                       : dir.y > 0 ? Engine::GamepadButton::DpadUp
                                                   : Engine::GamepadButton::DpadDown;
        if (pad) {
            // Held for one frame and released for another, so that a following step in the same
            // direction is a new press and not the same one still held.
            pad_->buttons[int(button)] = true;
            Frame();
            pad_->buttons[int(button)] = false;
            Frame();
        } else {
            Press(key);
        }
    }
    // Not owned: it points at the state returned by AddGamepad, and the test sets it before its
    // first step.
    Engine::GamepadState* pad_ = nullptr;
};

// Treats the screen as a graph, with widgets as nodes and focus moves as edges, and searches it
// from wherever the first press puts the focus. The set of widgets reached must equal the set the
// screen holds, in both directions.
TEST_P(FocusNavigationTest, EveryButtonOfTheScreenCanBeReached) {
    const NavigationCase c = GetParam();
    // Added in the keyboard cases too, where Step never touches it.
    pad_ = &Engine::InputFeed::AddGamepad(7, "test pad");
    // Orientation, window size and level are all set before the theme is entered, so the screens
    // start out with them.
    GameplayManager::currentOrientation = c.orientation;
    if (c.orientation == OrientationType::Landscape) Engine::InputFeed::SetScreenSize({960, 540});
    levels().currentVisualLevel = 5;  // the daily chest shows too
    EnterTheme();
    if (c.screen != ScreenName::Home) {
        ui().ShowScreen(c.screen, nullptr, {});
        Seconds(1.2);
    }
    Engine::GameObject& screen = ui().Screen(c.screen)->gameObject();
    std::vector<Engine::UI::Selectable*> all;
    screen.GetComponentsInChildren<Engine::UI::Selectable>(all, false);
    std::set<Engine::UI::Selectable*> expected(all.begin(), all.end());
    // Guards against an almost empty screen, for which the reachability check would prove very
    // little.
    ASSERT_GE(expected.size(), c.screen == ScreenName::Home ? 5u : 10u);

    // Explore: from every widget reached, try the four directions.
    Step({0, -1});
    Engine::UI::UISystem& focus = ui_system();
    // Fatal, because the search starts from this widget and a null one would end up in both
    // collections.
    ASSERT_NE(focus.focused(), nullptr) << "a first key press puts the focus somewhere";
    std::set<Engine::UI::Selectable*> reached{focus.focused()};
    std::vector<Engine::UI::Selectable*> todo{focus.focused()};
    const Engine::Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // A depth-first search. insert().second is true only for a widget not seen before, so each one
    // enters the list once and the loop ends after four steps per widget, however the moves loop
    // back: if right leads from A to B and left from B to A, A is not queued again.
    while (!todo.empty()) {
        Engine::UI::Selectable* from = todo.back();
        todo.pop_back();
        for (const Engine::Vector2 d : dirs) {
            // The previous step may have moved the focus, so it is put back; otherwise the next
            // direction would be tried from the wrong widget.
            focus.SetFocus(from);
            Step(d);
            Engine::UI::Selectable* to = focus.focused();
            // A move that stays put finds a widget already in the set, and a lost focus is
            // skipped, so neither adds work.
            if (to && reached.insert(to).second) todo.push_back(to);
        }
    }
    for (Engine::UI::Selectable* s : expected)
        EXPECT_TRUE(reached.count(s)) << s->gameObject().name() << " cannot be reached";
    // The other half of the comparison: it catches focus that leaves for a widget outside this
    // screen.
    for (Engine::UI::Selectable* s : reached)
        EXPECT_TRUE(expected.count(s)) << s->gameObject().name() << " is not on this screen";
}

// Four of the eight possible combinations: both screens run in both orientations, and keys and pad
// each get both screens and both orientations once.
INSTANTIATE_TEST_SUITE_P(
    Screens, FocusNavigationTest,
    ::testing::Values(NavigationCase{"HomePortraitKeys", ScreenName::Home, OrientationType::Portrait, false},
                      NavigationCase{"HomeLandscapePad", ScreenName::Home, OrientationType::Landscape, true},
                      NavigationCase{"SettingsPortraitPad", ScreenName::Settings, OrientationType::Portrait, true},
                      NavigationCase{"SettingsLandscapeKeys", ScreenName::Settings, OrientationType::Landscape,
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VoltrixTests
