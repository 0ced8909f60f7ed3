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
