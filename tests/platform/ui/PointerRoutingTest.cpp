#include "support/UITestScene.h"

#include "gameplay/inputs/InputController.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PressArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

using namespace Engine;
using namespace Engine::UI;
using TorvaneArcadeRacing::Gameplay::Inputs::InputController;

namespace VoltrixTests {

// A 540x960 window: two pixels per canvas unit is 0.5; (270, 480) is the centre.
class PointerRoutingTest : public UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        input = GameObject::Create("InputController")->AddComponent<InputController>();
        canvas = CreateCanvas("Canvas", 0);
        button = CreateButton(canvas->transform(), "Button", "GO", Color(0, 1, 0, 1));
        button->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 0}, {400, 200});
        button->onClick.Subscribe([this] { ++clicks; });
        Frame();
    }
    InputController* input = nullptr;
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// The finger that lands on the button is the interface's from press to release: it clicks, and
// the race sees neither throttle nor steering from it, even when it slides off sideways.
TEST_F(PointerRoutingTest, APressOnAButtonNeverSteers) {
    Down({270, 480});
    EXPECT_TRUE(button->pressed());
    MoveTo({275, 480});
    EXPECT_EQ(input->AccelInput(), 0.0f) << "no throttle from a finger on a button";
    Up({275, 480});
    EXPECT_EQ(clicks, 1);

    Down({270, 480});
    for (int i = 1; i <= 10; ++i) MoveTo({270.0f + 20.0f * i, 480});
    EXPECT_EQ(input->SteerInput(), 0.0f) << "dragged off the button, still not a steering finger";
    EXPECT_EQ(input->AccelInput(), 0.0f);
    Up({470, 480});
    EXPECT_EQ(clicks, 1) << "released outside the button: no click";
    EXPECT_FALSE(button->pressed());
}

// A finger on empty space, or through a group that lets presses pass, drives the car; a
// second finger can steer while the first holds a button.
TEST_F(PointerRoutingTest, PressesOffWidgetsOrThroughPassingGroupsReachTheRace) {
    Down({270, 100});
    MoveTo({280, 100});
    EXPECT_EQ(input->AccelInput(), 1.0f) << "empty space steers";
    Up({280, 100});
    Frame();

    CanvasGroup* group = button->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Frame();
    Down({270, 480});
    MoveTo({280, 480});
    EXPECT_EQ(input->AccelInput(), 1.0f) << "a group that lets presses through";
    Up({280, 480});
    EXPECT_EQ(clicks, 0);
    group->blocksRaycasts = true;
    group->interactable = false;
    Frame();
    Down({270, 480});
    MoveTo({280, 480});
    EXPECT_EQ(input->AccelInput(), 0.0f) << "an inert button still takes the press";
    Up({280, 480});
    EXPECT_EQ(clicks, 0) << "and does not click";
}

// The topmost canvas answers first, and within a canvas the graphic drawn last.
TEST_F(PointerRoutingTest, TheTopmostWidgetGetsThePress) {
    Canvas* popup = CreateCanvas("Popup", 10);
    GameObject* blocker = CreateImage(popup->transform(), "Dim", "", Color(0, 0, 0, 0.5f));
    blocker->GetComponent<RectTransform>()->SetPreset(AnchorPreset::FullRect);
    blocker->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    PressArea* area = CreateElement(popup->transform(), "Area")->AddComponent<PressArea>();
    area->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 300}, {200, 200});
    area->gameObject().AddComponent<Image>()->color = Color(1, 1, 1, 0);
    int downs = 0, ups = 0, areaClicks = 0;
    area->onDown.Subscribe([&] { ++downs; });
    area->onUp.Subscribe([&] { ++ups; });
    area->onClick.Subscribe([&] { ++areaClicks; });
    Frame();
    Tap({270, 480});
    EXPECT_EQ(clicks, 0) << "the dimming of the popup canvas covers the button";
    Tap({270, 630});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(areaClicks, 1);
    popup->gameObject().SetActive(false);
    Frame();
    Tap({270, 480});
    EXPECT_EQ(clicks, 1) << "with the popup gone the button answers again";
}

// A drag inside a scroll view moves its content and cancels the press on the item under it;
// the content keeps going after the flick and springs back from beyond its end.
TEST_F(PointerRoutingTest, ADragScrollsInsteadOfPressing) {
    GameObject* viewGo = CreateImage(canvas->transform(), "View", "", Color(1, 1, 1, 0.1f));
    RectTransform* view = viewGo->GetComponent<RectTransform>();
    view->Place(AnchorPreset::Bottom, {0, 100}, {1000, 300});
    viewGo->AddComponent<Mask>();
    ScrollRect* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    GameObject* contentGo = CreateElement(viewGo->transform(), "Content");
    RectTransform* content = contentGo->GetComponent<RectTransform>();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({3000, 0});
    scroll->content = Ref<RectTransform>(content);
    Button* item = CreateButton(contentGo->transform(), "Item", "1", Color(1, 0, 0, 1));
    item->GetComponent<RectTransform>()->Place(AnchorPreset::Left, {50, 0}, {400, 250});
    int itemClicks = 0;
    item->onClick.Subscribe([&] { ++itemClicks; });
    Frame();

    // Item centre: x = 40 + 50 + 200 = 290 units (145 px), y = 100 + 150 = 250 units (125 px).
    Down({145, 125});
    for (int i = 1; i <= 8; ++i) MoveTo({145.0f - 25.0f * i, 125});
    EXPECT_TRUE(scroll->dragging());
    EXPECT_FALSE(item->pressed()) << "the drag took the press over";
    EXPECT_NEAR(content->anchoredPosition().x, -400.0f, 25.0f) << "the content follows the finger";
    Up({-55, 125});
    EXPECT_EQ(itemClicks, 0);
    const float released = content->anchoredPosition().x;
    Frames(10);
    EXPECT_LT(content->anchoredPosition().x, released - 20.0f) << "inertia carries it on";
    Frames(300);
    const float rest = content->anchoredPosition().x;
    Frames(10);
    EXPECT_NEAR(content->anchoredPosition().x, rest, 0.5f) << "and it comes to rest";

    // Pulled past the start it stretches less than the finger moves, then springs back to 0.
    content->SetAnchoredPosition({0, 0});
    Frame();
    Down({300, 125});
    for (int i = 1; i <= 8; ++i) MoveTo({300.0f + 25.0f * i, 125});
    const float stretched = content->anchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 400.0f) << "elastic: less than the 400 units dragged";
    Up({500, 125});
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f) << "sprung back to the start";
}

// Page snapping: a slow release settles on the nearest page, a flick turns one page.
TEST_F(PointerRoutingTest, CarouselsSettleOnPages) {
    GameObject* viewGo = CreateImage(canvas->transform(), "View", "", Color(1, 1, 1, 0.1f));
    viewGo->GetComponent<RectTransform>()->Place(AnchorPreset::Bottom, {0, 100}, {1000, 300});
    ScrollRect* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->snapInterval = 1000;
    RectTransform* content = CreateElement(viewGo->transform(), "Content")->GetComponent<RectTransform>();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({4000, 0});
    scroll->content = Ref<RectTransform>(content);
    Frame();
    Down({270, 125});
    for (int i = 1; i <= 20; ++i) {
        Engine::InputFeed::TouchMove(0, {270.0f - 6.0f * i, 125});
        Frame(0.05);
    }
    Up({150, 125});
    Frames(120);
    EXPECT_EQ(scroll->page(), 0) << "a slow drag of a quarter page falls back";
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 1.0f);
    Down({270, 125});
    MoveTo({230, 125});
    MoveTo({170, 125});
    Up({110, 125});
    Frames(120);
    EXPECT_EQ(scroll->page(), 1) << "a quick flick turns the page";
    EXPECT_NEAR(content->anchoredPosition().x, -1000.0f, 1.0f);
}

TEST_F(PointerRoutingTest, ToggleGroupsKeepOneOn) {
    ToggleGroup* group = CreateElement(canvas->transform(), "Group")->AddComponent<ToggleGroup>();
    group->GetComponent<RectTransform>()->SetPreset(AnchorPreset::FullRect);
    group->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    Toggle* toggles[3];
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = CreateImage(group->transform(), std::string(1, char('A' + i)), "", Color(1, 1, 1, 1));
        go->GetComponent<RectTransform>()->Place(AnchorPreset::Top, {-300.0f + 300.0f * i, -100}, {200, 100});
        toggles[i] = go->AddComponent<Toggle>();
        toggles[i]->group = Ref<ToggleGroup>(group);
        group->Register(toggles[i]);
        toggles[i]->onValueChanged.Subscribe([&changes, i](bool on) { changes.push_back({i, on}); });
    }
    toggles[0]->SetIsOn(true, false);
    Frame();
    // Toggle 2 sits at x = 540 + 300 = 840 units, y = 1920 - 150 = 1770 units.
    Tap({420, 885});
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
    Tap({420, 885});
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
}

}  // namespace VoltrixTests
