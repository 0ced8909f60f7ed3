#include "support/UITestScene.h"

#include "platform/render/RenderTexture.h"
#include "platform/ui/CanvasGroup.h"

using namespace Engine;
using namespace Engine::UI;

namespace VoltrixTests {

class FocusTest : public UITestScene {
protected:
    Button* Make(Canvas* canvas, const char* name, Vector2 pos) {
        Button* b = CreateButton(canvas->transform(), name, name, Color(1, 1, 1, 1));
        b->GetComponent<RectTransform>()->Place(AnchorPreset::Center, pos, {200, 120});
        b->onClick.Subscribe([this, name] { clicked.push_back(name); });
        return b;
    }
    void Key(Key k) {
        InputFeed::SetKey(k, true);
        Frame();
        InputFeed::SetKey(k, false);
        Frame();
    }
    std::vector<std::string> clicked;
};

// A menu of a row and a column is driven by the arrows without any hand-made neighbours:
// the first key shows the focus at the top-left, later keys move to the nearest widget that
// way, Enter presses it.
TEST_F(FocusTest, ArrowsMoveByGeometryAndEnterPresses) {
    Canvas* canvas = CreateCanvas("Menu", 0);
    //      A   B   C        (y = 400)
    //          D            (y = 0)
    //          E            (y = -400)
    Button* a = Make(canvas, "A", {-300, 400});
    Button* b = Make(canvas, "B", {0, 400});
    Button* c = Make(canvas, "C", {300, 400});
    Button* d = Make(canvas, "D", {0, 0});
    Button* e = Make(canvas, "E", {0, -400});
    Frame();
    EXPECT_EQ(ui.focused(), nullptr);
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), a) << "the first key shows the focus at the top-left";
    EXPECT_TRUE(ui.focusVisible());
    Key(Key::Right);
    EXPECT_EQ(ui.focused(), b);
    Key(Key::Right);
    EXPECT_EQ(ui.focused(), c);
    Key(Key::Right);
    EXPECT_EQ(ui.focused(), c) << "nothing further right";
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), d) << "the nearest below, though not straight below";
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), e);
    Key(Key::Enter);
    EXPECT_EQ(clicked, std::vector<std::string>{"E"});

    // An explicit neighbour wins over geometry; an inert widget is skipped.
    e->navUp = Ref<Selectable>(a);
    Key(Key::Up);
    EXPECT_EQ(ui.focused(), a);
    b->interactable = false;
    Key(Key::Right);
    EXPECT_EQ(ui.focused(), c) << "B is not interactable";
    // The gamepad's d-pad and south button do the same.
    GamepadState& pad = InputFeed::AddGamepad(7, "pad");
    pad.buttons[int(GamepadButton::DpadDown)] = true;
    Frame();
    pad.buttons[int(GamepadButton::DpadDown)] = false;
    Frame();
    EXPECT_EQ(ui.focused(), d);
    pad.buttons[int(GamepadButton::South)] = true;
    Frame();
    pad.buttons[int(GamepadButton::South)] = false;
    Frame();
    EXPECT_EQ(clicked, (std::vector<std::string>{"E", "D"}));
    // East is the back key while the pad drives the menu, and only then.
    pad.buttons[int(GamepadButton::East)] = true;
    rt->StepFrame(1.0 / 60.0);
    EXPECT_TRUE(Input::BackKeyDown());
    InputFeed::BeginFrame();
    pad.buttons[int(GamepadButton::East)] = false;
    Frame();
    InputFeed::TouchDown(0, {5, 5});
    Frame();
    pad.buttons[int(GamepadButton::East)] = true;
    rt->StepFrame(1.0 / 60.0);
    EXPECT_FALSE(Input::BackKeyDown()) << "after a touch the east button drives again";
    InputFeed::BeginFrame();
    (void)c;
}

// A popup's canvas takes the focus while it has something to focus; race controls are left
// to the keys that drive; a touch hides the focus mark.
TEST_F(FocusTest, TheTopmostCanvasHoldsTheFocus) {
    Canvas* screen = CreateCanvas("Screen", 0);
    Button* start = Make(screen, "Start", {0, 0});
    Button* nitro = Make(screen, "Nitro", {300, -600});
    nitro->navigable = false;
    Canvas* popup = CreateCanvas("Popup", 10);
    Button* ok = Make(popup, "OK", {0, -300});
    Frame();
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), ok);
    Key(Key::Up);
    EXPECT_EQ(ui.focused(), ok) << "the screen below is out of reach";
    popup->gameObject().SetActive(false);
    Frame();
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), start) << "back to the screen, never the nitro button";
    Key(Key::Down);
    EXPECT_EQ(ui.focused(), start);
    InputFeed::TouchDown(0, {10, 10});
    Frame();
    EXPECT_FALSE(ui.focusVisible());
}

class BatchingTest : public UITestScene {};

// Panels, buttons, icons and text of a screen share one draw call; only a texture of its own
// or a clip rectangle starts another.
TEST_F(BatchingTest, AScreenIsOneDrawCallUntilATextureOrAClipComesIn) {
    Canvas* canvas = CreateCanvas("Screen", 0);
    for (int i = 0; i < 20; ++i) {
        Button* b = CreateButton(canvas->transform(), "B", "Button " + std::to_string(i), Color(0, 1, 0, 1));
        b->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, -900.0f + 90.0f * i}, {400, 80});
    }
    CreateText(canvas->transform(), "T", "<sprite name=Cash> 1 250 <color=#FFC53D>cash</color>", FontRole::Title, 40,
               Color(1, 1, 1, 1));
    Frame();
    EXPECT_EQ(ui.stats().drawCalls, 1u);

    GameObject* view = CreateImage(canvas->transform(), "Clip", "", Color(1, 1, 1, 0.2f));
    view->AddComponent<Mask>();
    CreateText(view->transform(), "Clipped", "inside", FontRole::Body, 40, Color(1, 1, 1, 1));
    Frame();
    EXPECT_EQ(ui.stats().drawCalls, 2u) << "what is clipped goes in a call of its own";

    Canvas* popup = CreateCanvas("Popup", 5);
    CreateImage(popup->transform(), "P", "Panel", Color(1, 1, 1, 1));
    Frame();
    EXPECT_EQ(ui.stats().drawCalls, 3u) << "after the clip, unclipped drawing starts a new call";
    const size_t vertices = ui.drawList().vertices().size();
    Frame();
    EXPECT_EQ(ui.drawList().vertices().size(), vertices) << "the same frame again builds the same list";
}

}  // namespace VoltrixTests

#include "platform/render/Camera.h"
#include <fmt/format.h>
#include "platform/ui/Dropdown.h"
#include "platform/ui/UITweens.h"
#include "platform/ui/View3D.h"

namespace VoltrixTests {

class WidgetsTest : public UITestScene {};

// A dropdown opens its list on a press, a pick sets the value, tells listeners and closes it.
TEST_F(WidgetsTest, ADropdownPicksFromItsList) {
    Canvas* canvas = CreateCanvas("Menu", 0);
    Button* host = CreateButton(canvas->transform(), "Quality", "", Color(1, 1, 1, 1));
    host->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 400}, {400, 100});
    Dropdown* d = host->gameObject().AddComponent<Dropdown>();
    Engine::Destroy(static_cast<Component*>(host));  // the dropdown is the button here
    d->options = {"Low", "Medium", "High"};
    d->captionText = Ref<Text>(host->gameObject().GetComponentInChildren<Text>());
    std::vector<int> picked;
    d->onValueChanged.Subscribe([&](int v) { picked.push_back(v); });
    Frame();
    d->SetValue(0, false);
    EXPECT_EQ(d->captionText->text(), "Low");
    // Centre of the dropdown: (540, 1360) units = (270, 680) px.
    Tap({270, 680});
    ASSERT_TRUE(d->isOpen());
    Frame();
    // The list hangs under it: "High" is the third row, 8 + 2.5 rows of 90 below its bottom edge.
    const float y = (1360.0f - 50.0f - 8.0f - 8.0f - 90.0f * 2.5f) * 0.5f;
    Tap({270, y});
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(d->captionText->text(), "High");
    Frame();
    EXPECT_FALSE(d->isOpen());
}

// Widget tweens move, fade, fill and count on the frame loop's clock.
TEST_F(WidgetsTest, TweensAnimateWidgetProperties) {
    Canvas* canvas = CreateCanvas("C", 0);
    GameObject* go = CreateImage(canvas->transform(), "Bar", "", Color(1, 1, 1, 1));
    Image* img = go->GetComponent<Image>();
    img->type = ImageType::Filled;
    img->fillAmount = 0;
    RectTransform* rt = go->GetComponent<RectTransform>();
    Text* label = CreateText(canvas->transform(), "Cash", "0", FontRole::Title, 40, Color(1, 1, 1, 1));
    UI::Tweens::AnchorPos(*rt, {100, -50}, 1.0f).SetEase(Ease::Linear);
    UI::Tweens::Fade(*img, 0.0f, 1.0f).SetEase(Ease::Linear);
    UI::Tweens::Fill(*img, 0.75f, 1.0f).SetEase(Ease::Linear);
    UI::Tweens::Counter(*label, 0, 1250, 1.0f, [](int v) { return fmt::format("${}", v); });
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(rt->anchoredPosition().x, 50.0f, 2.0f);
    EXPECT_NEAR(img->alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(img->fillAmount, 0.375f, 0.02f);
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(100, -50));
    EXPECT_EQ(img->alpha(), 0.0f);
    EXPECT_EQ(label->text(), "$1250");
    Engine::Destroy(&label->gameObject());
    UI::Tweens::Counter(*CreateText(canvas->transform(), "Gone", "0", FontRole::Title, 40, Color()), 0, 10, 1.0f);
    Frame();
}

// The 3D view gives its camera a target of the widget's own size on screen.
TEST_F(WidgetsTest, ThreeDViewSizesItsCamerasTarget) {
    Camera* cam = GameObject::Create("ShowroomCamera")->AddComponent<Camera>();
    Canvas* canvas = CreateCanvas("C", 0);
    GameObject* go = CreateElement(canvas->transform(), "CarView");
    go->GetComponent<RectTransform>()->Place(AnchorPreset::Center, {0, 0}, {800, 600});
    View3D* view = go->AddComponent<View3D>();
    view->camera = Ref<Camera>(cam);
    Frame();
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->width(), 400) << "800 units at half a pixel each";
    EXPECT_EQ(cam->targetTexture->height(), 300);
    Screen(1080, 1920);
    Frame();
    EXPECT_EQ(cam->targetTexture->width(), 800) << "follows the window";
}

}  // namespace VoltrixTests
