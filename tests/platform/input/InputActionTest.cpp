/*
 * Drives input actions by hand and checks which callbacks they raise. A test writes key or pad
 * state into the static InputFeed, calls Update, and compares a string of letters that the
 * fixture's subscribers append to. That string shows order and repeats as well as presence, so an
 * extra callback fails a test just as a missing one does. Bindings and subscriptions are made
 * before Enable, and a change in the feed shows up in the log at the next Update. The path parser
 * is tested first, on its own, from a table.
 */
#include <gtest/gtest.h>

#include "platform/input/InputActionMap.h"
#include "platform/time/Time.h"

#include <string>

using Engine::GamepadAxis;
using Engine::GamepadButton;
using Engine::InputAction;
using Engine::InputControl;
using Engine::InputDevice;
using Engine::InputFeed;
using Engine::Key;

namespace {

// The device is left at InputControl's default, so the keyboard cases in the table also depend on
// that default.
InputControl KeyControl(Key k) {
    InputControl c;
    c.kind = InputControl::Kind::Key;
    c.key = k;
    return c;
}
InputControl ButtonControl(GamepadButton b) {
    InputControl c;
    c.device = InputDevice::Gamepad;
    c.kind = InputControl::Kind::Button;
    c.button = b;
    return c;
}
// The kind picks the half of the axis: leftStick/left and leftStick/right share LeftX and differ
// just in AxisNegative against AxisPositive.
InputControl AxisControl(GamepadAxis a, InputControl::Kind kind) {
    InputControl c;
    c.device = InputDevice::Gamepad;
    c.kind = kind;
    c.axis = a;
    return c;
}

TEST(InputActionPath, ControlPathsResolveToKeysButtonsAndAxisHalves) {
    using K = InputControl::Kind;
    struct Case {
        const char* path;
        InputControl expected;
    };
    // "<keyboard>/LEFTARROW" shows that case is ignored in both the device and the control name.
    const Case cases[] = {
        {"<Keyboard>/e", KeyControl(Key::E)},
        {"<Keyboard>/space", KeyControl(Key::Space)},
        {"<Keyboard>/upArrow", KeyControl(Key::Up)},
        {"<keyboard>/LEFTARROW", KeyControl(Key::Left)},
        {"<Keyboard>/0", KeyControl(Key::Digit0)},
        {"<Keyboard>/7", KeyControl(Key::Digit7)},
        {"<Keyboard>/f12", KeyControl(Key::F12)},
        {"<Keyboard>/escape", KeyControl(Key::Escape)},
        {"<Gamepad>/buttonSouth", ButtonControl(GamepadButton::South)},
        {"<Gamepad>/buttonEast", ButtonControl(GamepadButton::East)},
        {"<Gamepad>/start", ButtonControl(GamepadButton::Start)},
        {"<Gamepad>/dpad/left", ButtonControl(GamepadButton::DpadLeft)},
        {"<Gamepad>/leftStick/left", AxisControl(GamepadAxis::LeftX, K::AxisNegative)},
        {"<Gamepad>/leftStick/right", AxisControl(GamepadAxis::LeftX, K::AxisPositive)},
        {"<Gamepad>/leftStick/up", AxisControl(GamepadAxis::LeftY, K::AxisPositive)},
        {"<Gamepad>/rightTrigger", AxisControl(GamepadAxis::RightTrigger, K::AxisPositive)},
    };
    for (const Case& c : cases) {
        auto parsed = Engine::ParseControlPath(c.path);
        // ASSERT ends the test here, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.path;
        EXPECT_EQ(*parsed, c.expected) << c.path;
    }
    // Near misses: a missing bracket or slash, an empty control name, trailing characters, and a
    // whole stick, which is refused because a path must name one half of an axis.
    for (const char* bad :
         {"", "e", "Keyboard/e", "<Keyboard>e", "<Keyboard>/", "<Mouse>/leftButton", "<Keyboard>/ee",
          "<Keyboard>/f13", "<Gamepad>/buttonSouthX", "<Gamepad>/leftStick"})
        EXPECT_FALSE(Engine::ParseControlPath(bad)) << bad;
}

class InputActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The feed and the clock are global, so a key left down or an advanced frame count would
        // leak into the next test.
        InputFeed::Reset();
        Engine::Time::State() = Engine::TimeState{};
    }
    void TearDown() override { InputFeed::Reset(); }
    // Records every callback as a letter: s(tarted), p(erformed), c(anceled).
    void Record(InputAction& a) {
        // The subscribers capture the fixture, which outlives the actions because those are locals
        // of the test body.
        a.started.Subscribe([this](const InputAction::CallbackContext&) { log += 's'; });
        a.performed.Subscribe([this](const InputAction::CallbackContext& c) {
            log += 'p';
            // Stored on performed alone, so after a cancel lastValue still holds the last
            // performed value.
            lastValue = c.ReadValue();
        });
        a.canceled.Subscribe([this](const InputAction::CallbackContext&) { log += 'c'; });
    }
    std::string log;
    float lastValue = 0.0f;
};

TEST_F(InputActionTest, ButtonPerformsOnPressAndCancelsOnRelease) {
    InputAction nitro("Nitro", InputAction::Type::Button);
    ASSERT_TRUE(nitro.AddBinding("<Keyboard>/e"));
    ASSERT_TRUE(nitro.AddBinding("<Gamepad>/buttonSouth"));
    Record(nitro);
    nitro.Enable();
    nitro.Update();
    EXPECT_EQ(log, "");

    InputFeed::SetKey(Key::E, true);
    nitro.Update();
    nitro.Update();  // held: nothing more
    EXPECT_EQ(log, "sp");
    InputFeed::SetKey(Key::E, false);
    nitro.Update();
    EXPECT_EQ(log, "spc");

    // The second binding drives the same action once the key is up. The pad's button array is
    // indexed by the enum's value.
    InputFeed::AddGamepad(1, "pad").buttons[static_cast<int>(GamepadButton::South)] = true;
    nitro.Update();
    EXPECT_EQ(log, "spcsp");
    nitro.Disable();  // disabling mid-press cancels
    EXPECT_EQ(log, "spcspc");
    nitro.Update();
    EXPECT_EQ(log, "spcspc");
}

TEST_F(InputActionTest, ButtonHeldWhenEnabledWaitsForTheNextPress) {
    InputAction restart("Restart", InputAction::Type::Button);
    restart.AddBinding("<Keyboard>/r");
    Record(restart);
    // The key goes down before Enable, so the action must see a release before it accepts a press.
    InputFeed::SetKey(Key::R, true);
    restart.Enable();
    restart.Update();
    restart.Update();
    EXPECT_EQ(log, "");
    InputFeed::SetKey(Key::R, false);
    restart.Update();
    InputFeed::SetKey(Key::R, true);
    restart.Update();
    EXPECT_EQ(log, "sp");
}

TEST_F(InputActionTest, AxisCompositeReportsItsInitialStateAndEveryChange) {
    InputAction steer("Steer", InputAction::Type::Value);
    ASSERT_TRUE(steer.AddAxisComposite("Keyboard", "<Keyboard>/a", "<Keyboard>/d"));
    ASSERT_TRUE(steer.AddAxisComposite("Gamepad", "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right"));
    // One bad half refuses the whole composite, and the count stays at one binding per accepted
    // composite.
    EXPECT_FALSE(steer.AddAxisComposite("Broken", "<Keyboard>/a", "<Keyboard>/nope"));
    EXPECT_EQ(steer.bindingCount(), 2u);
    Record(steer);

    InputFeed::SetKey(Key::D, true);  // already held when enabled
    // Unlike a Button, a Value action reports a control that was already held at its first Update.
    steer.Enable();
    steer.Update();
    EXPECT_EQ(log, "sp");
    EXPECT_FLOAT_EQ(steer.ReadValue(), 1.0f);

    InputFeed::SetKey(Key::A, true);  // both sides: neither wins
    steer.Update();
    // A value back at 0 ends the action, hence a cancel and not another performed.
    EXPECT_EQ(log, "spc");
    EXPECT_FLOAT_EQ(steer.ReadValue(), 0.0f);

    InputFeed::SetKey(Key::A, false);
    InputFeed::SetKey(Key::D, false);
    // Keys and stick change before a single Update, so the action starts afresh with the stick's
    // own -0.7, not a full -1.
    InputFeed::AddGamepad(1, "pad").axes[static_cast<int>(GamepadAxis::LeftX)] = -0.7f;
    steer.Update();
    EXPECT_EQ(log, "spcsp");
    EXPECT_FLOAT_EQ(lastValue, -0.7f);
    InputFeed::FindGamepad(1)->axes[static_cast<int>(GamepadAxis::LeftX)] = -0.4f;
    steer.Update();
    steer.Update();  // unchanged: no new performed
    EXPECT_EQ(log, "spcspp");
    EXPECT_FLOAT_EQ(lastValue, -0.4f);
}

TEST_F(InputActionTest, MapFindsActionsByNameAndEvaluatesOncePerFrame) {
    Engine::InputActionMap map("Gameplay");
    InputAction& nitro = map.AddAction("Nitro", InputAction::Type::Button);
    nitro.AddBinding("<Keyboard>/e");
    EXPECT_EQ(map.FindAction("Nitro"), &nitro);
    // Action names are case-sensitive, unlike control paths.
    EXPECT_EQ(map.FindAction("nitro"), nullptr);
    Record(nitro);

    InputFeed::SetKey(Key::E, true);
    map.Update();  // disabled: nothing
    EXPECT_EQ(log, "");
    // Released before Enable, or the press would count as held and be ignored.
    InputFeed::SetKey(Key::E, false);
    map.Enable();
    EXPECT_TRUE(nitro.enabled());
    // This uses up the current frame, so the press below stays unseen until frameCount moves on.
    map.Update();
    InputFeed::SetKey(Key::E, true);
    map.Update();  // same frame: already evaluated
    EXPECT_EQ(log, "");
    ++Engine::Time::State().frameCount;
    map.Update();
    EXPECT_EQ(log, "sp");
    map.Disable();
    EXPECT_FALSE(nitro.enabled());
    EXPECT_EQ(log, "spc");
}

}  // namespace
