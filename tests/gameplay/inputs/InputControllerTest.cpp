/*
 * Drives the steering and throttle controller with simulated touches, keys and gamepad input, one
 * frame at a time, and reads the resulting steer and accel values. Input written to the shared
 * InputFeed takes effect at the next Frame(), so each test sets input first, then steps, then
 * checks. Keys and pads are expected to produce the same values as a finger on the screen, which
 * the later tests compare. A second, smaller fixture steps VirtualFinger alone, without a scene,
 * and checks the touch phases and positions it makes.
 */
#include "support/SessionFixture.h"

#include "gameplay/inputs/PlayerInputHandler.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace TorvaneArcadeRacing::Singletons;
using Engine::InputFeed;
using Engine::Key;
using Engine::Vector2;
using TorvaneArcadeRacing::Gameplay::Inputs::InputController;
using TorvaneArcadeRacing::Gameplay::Inputs::PlayerInputHandler;
using TorvaneArcadeRacing::Gameplay::Inputs::VirtualFinger;
using VoltrixTests::SessionFixture;

namespace {

class InputControllerTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Pixel distances below follow from this width: full steer in portrait is 0.17 of it, so
        // 0.17 * 1080 = 183.6 pixels, and the recurring 91.8 is half steer.
        InputFeed::SetScreenSize({1080, 1920});
        rt->LoadSceneImmediate("Theme");
        Frame();
    }
    // Looked up again on each call and dereferenced without a check, so it may be used only once
    // SetUp() has loaded the scene that fills the holder.
    InputController& controller() { return *ReferenceHolder::Instance()->inputController.Get(); }
    float steer() { return controller().SteerInput(); }
    float accel() { return controller().AccelInput(); }

    // Pairs both outputs so that one comparison checks them together. The comparison is exact, so
    // it is used where the values must be precisely 0 or 1; a steer that is eased into place is
    // checked with EXPECT_NEAR instead.
    struct Sample {
        float steer, accel;
        bool operator==(const Sample&) const = default;
    };
    Sample Now() { return {steer(), accel()}; }
};

TEST_F(InputControllerTest, HeldFingerGivesFullThrottleAndNoFingerGivesNothing) {
    EXPECT_EQ(Now(), (Sample{0, 0}));
    InputFeed::TouchDown(0, {500, 800});
    Frame();  // just begun: both keep what they had
    EXPECT_EQ(Now(), (Sample{0, 0}));
    Frame();  // stationary
    EXPECT_EQ(Now(), (Sample{0, 1}));
    InputFeed::TouchMove(0, {500, 1400});  // straight up: only the horizontal drag counts
    Frame();
    EXPECT_EQ(Now(), (Sample{0, 1}));

    // Finger 1 lands 400 pixels to the right of finger 0. If it were followed, the steer would
    // leave 0, so the unchanged sample shows that the first finger keeps control.
    InputFeed::TouchDown(1, {900, 800});  // a second finger is ignored
    InputFeed::TouchMove(0, {500, 1400});
    Frame();
    EXPECT_EQ(Now(), (Sample{0, 1}));
    InputFeed::TouchUp(1, {900, 800});
    InputFeed::TouchUp(0, {500, 1400});
    Frame();  // the frame it lifts keeps the values
    EXPECT_EQ(Now(), (Sample{0, 1}));
    Frame();
    EXPECT_EQ(Now(), (Sample{0, 0}));
}

TEST_F(InputControllerTest, LiftingKeepsTheSteerOfTheLastMoveUntilTheFingerIsGone) {
    InputFeed::TouchDown(0, {500, 800});
    Frame();
    // The move is sent again before each frame so that the finger still counts as dragged while
    // the steer eases in. At 5 per second, a steer of 0.5 takes 0.1 s, well inside these 30
    // frames.
    for (int i = 0; i < 30; ++i) {
        InputFeed::TouchMove(0, {500 + 91.8f, 800});
        Frame();
    }
    EXPECT_NEAR(steer(), 0.5f, 1e-4f);
    Frame();  // resting finger: the steer holds the lane it asked for
    EXPECT_NEAR(steer(), 0.5f, 1e-4f);
    // A lift takes two frames to clear the controller: the frame that sees the finger end keeps
    // steer and accel, and the one after it finds no finger and drops both to 0.
    InputFeed::TouchUp(0, {500 + 91.8f, 800});
    Frame();
    EXPECT_NEAR(steer(), 0.5f, 1e-4f);
    EXPECT_EQ(accel(), 1.0f);
    Frame();
    EXPECT_EQ(Now(), (Sample{0, 0}));
}

TEST_F(InputControllerTest, DragSetsTheSteerByTheOrientationsRatioAtAtMostFivePerSecond) {
    struct Case {
        OrientationType orientation;
        float width, drag, steer;
    };
    // The expected steer is the drag divided by a share of the screen width, clamped to -1..1. The
    // share is 0.17 in portrait and 0.05 in landscape: 61.2 / (0.17 * 720) = 0.5, and -48 / (0.05
    // * 1920) = -0.5. The 500 pixel portrait drag and the 183.6 pixel landscape drag both go past
    // full steer and must stop at 1.
    const Case cases[] = {
        {OrientationType::Portrait, 1080, 183.6f, 1.0f},   {OrientationType::Portrait, 1080, 91.8f, 0.5f},
        {OrientationType::Portrait, 1080, -183.6f, -1.0f}, {OrientationType::Portrait, 1080, 500.0f, 1.0f},
        {OrientationType::Portrait, 720, 61.2f, 0.5f},     {OrientationType::Landscape, 1920, 96.0f, 1.0f},
        {OrientationType::Landscape, 1920, -48.0f, -0.5f}, {OrientationType::Landscape, 1920, 183.6f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "orientation " << int(c.orientation) << " width " << c.width << " drag " << c.drag);
        GameplayManager::currentOrientation = c.orientation;
        InputFeed::SetScreenSize({c.width, 1000});
        Frame();  // no finger: steer back to 0
        InputFeed::TouchDown(0, {c.width / 2, 500});
        Frame();
        // -1 marks a target not reached yet; the first frame within tolerance of it replaces the
        // mark with the elapsed time.
        double reachedAt = -1.0, start = clock.Now();
        for (int i = 0; i < 40; ++i) {
            InputFeed::TouchMove(0, {c.width / 2 + c.drag, 500});
            const float before = steer();
            Frame();
            // The steer may change by at most 5 per second in a single frame, in either direction;
            // the extra 1e-5 absorbs rounding.
            EXPECT_LE(std::fabs(steer() - before), 5.0f * kFrame + 1e-5f);
            if (reachedAt < 0 && std::fabs(steer() - c.steer) < 1e-4f) reachedAt = clock.Now() - start;
        }
        EXPECT_NEAR(steer(), c.steer, 1e-4f);
        // Full steer needs at least 1 / 5 = 0.2 s and half steer 0.1 s. A steer that never got
        // there leaves reachedAt at -1 and fails here too.
        EXPECT_GE(reachedAt, std::fabs(c.steer) / 5.0f - 1e-6);
        // The first frame of the loop sees the finger one pixel left of its start. The following
        // ones see it exactly on the start, because the move is set after Frame() and is read by
        // the next. Either way the steer has to ease back to 0 at the limited rate.
        InputFeed::TouchMove(0, {c.width / 2 - 1, 500});  // back across the touch-down point
        for (int i = 0; i < 30; ++i) {
            Frame();
            InputFeed::TouchMove(0, {c.width / 2, 500});
        }
        EXPECT_NEAR(steer(), 0.0f, 1e-4f);
        // This frame still keeps the old values; the frame at the top of the next case is the one
        // that finds no finger.
        InputFeed::TouchUp(0, {c.width / 2, 500});
        Frame();
    }
}

TEST_F(InputControllerTest, KeysDriveTheSameTouchPathAsAFingerSlidingAtTheDragRate) {
    // A script of held keys, frame by frame: W holds the finger, D/A slide it.
    struct Step {
        bool w, d, a;
        int frames;
    };
    // At 60 frames a second the slide is 0.5 * 1080 / 60 = 9 pixels a frame. Twelve frames of D
    // reach +108; from there full left at -183.6 is 291.6 pixels away, about 33 frames, so 40
    // frames of A hit the limit. Five frames of D then come back 45 pixels. The last frame of A
    // has index 3 + 12 + 4 + 39 = 58, which is the one checked for full left.
    const std::vector<Step> script = {{true, false, false, 3}, {true, true, false, 12},
                                      {true, false, false, 4}, {true, false, true, 40},
                                      {true, true, false, 5},  {false, false, false, 3}};
    std::vector<Sample> fromKeys, fromTouch;
    for (const Step& s : script) {
        for (int i = 0; i < s.frames; ++i) {
            InputFeed::SetKey(Key::W, s.w);
            InputFeed::SetKey(Key::D, s.d);
            InputFeed::SetKey(Key::A, s.a);
            Frame();
            fromKeys.push_back(Now());
        }
    }
    // The same drive with a real finger: down at the centre, sliding 0.5 screen widths per
    // second, held within the full-steer distance of where it went down.
    const float width = 1080, centre = width / 2, limit = 0.17f * width, speed = 0.5f * width;
    // The script ends with three frames without W, so the finger made by the keys has gone and the
    // steer is 0 again before the real finger repeats the drive.
    float x = centre;
    bool down = false;
    for (const Step& s : script) {
        for (int i = 0; i < s.frames; ++i) {
            // The frame that puts the finger down does not slide it, and a new hold starts from
            // the centre again.
            if (s.w && !down) {
                InputFeed::TouchDown(7, {centre, 960});
                x = centre;
                down = true;
            } else if (s.w) {
                // D and A cancel out when held together, leaving the finger where it is.
                const float slide = (s.d ? 1.0f : 0.0f) - (s.a ? 1.0f : 0.0f);
                const float next =
                    std::clamp(x + slide * speed * float(kFrame), centre - limit, centre + limit);
                // No move is sent when the clamp leaves the finger in place. The virtual finger
                // likewise reports Stationary at its limit, and the two runs are compared frame by
                // frame.
                if (next != x) InputFeed::TouchMove(7, {next, 960});
                x = next;
            } else if (down) {
                InputFeed::TouchUp(7, {x, 960});
                down = false;
            }
            Frame();
            fromTouch.push_back(Now());
        }
    }
    ASSERT_EQ(fromKeys.size(), fromTouch.size());
    for (size_t i = 0; i < fromKeys.size(); ++i) {
        EXPECT_NEAR(fromKeys[i].steer, fromTouch[i].steer, 1e-5f) << "frame " << i;
        EXPECT_EQ(fromKeys[i].accel, fromTouch[i].accel) << "frame " << i;
    }
    // The script reached full left steer and came back part of the way.
    EXPECT_NEAR(fromKeys[3 + 12 + 4 + 39].steer, -1.0f, 1e-5f);
    EXPECT_EQ(fromKeys.back(), (Sample{0, 0}));
}

TEST_F(InputControllerTest, ARealFingerTakesOverFromTheVirtualOne) {
    InputFeed::SetKey(Key::W, true);
    InputFeed::SetKey(Key::D, true);
    // Ten frames slide the virtual finger by at most 90 pixels, a steer of about 0.49: clearly off
    // centre, yet short of full steer.
    Frames(10);
    const float virtualSteer = steer();
    EXPECT_GT(virtualSteer, 0.2f);
    InputFeed::TouchDown(0, {100, 500});  // the mouse goes down while the keys are held
    Frame();
    Frame();
    EXPECT_EQ(steer(), virtualSteer);  // a resting real finger leaves the lane alone
    // Measured from the real finger's touch-down: from the virtual one this would be full left.
    for (int i = 0; i < 30; ++i) {
        InputFeed::TouchMove(0, {100 - 91.8f, 500});
        Frame();
    }
    EXPECT_NEAR(steer(), -0.5f, 1e-4f);

    // The real finger lifts while W is still held: the virtual finger goes down afresh at the
    // centre, so sliding left keeps steering left instead of jumping back to the old slide.
    InputFeed::SetKey(Key::D, false);
    InputFeed::SetKey(Key::A, true);
    InputFeed::TouchUp(0, {100 - 91.8f, 500});
    // Forty frames cover the lift of the real finger, the new touch-down and the roughly 21 frames
    // that 183.6 pixels take at 9 a frame.
    Frames(40);
    EXPECT_NEAR(steer(), -1.0f, 1e-4f);
}

TEST_F(InputControllerTest, NitroAndRestartKeysAndButtonsGoThroughTheHUD) {
    GameHUDHandler& hud = *UIManager::Instance()->gameHUDHandler.Get();
    hud.gameObject().SetActive(true);  // as the screen manager wakes it for the race
    hud.nitroLeft = 2;
    session().playerStoppedNitro.Raise();  // the HUD takes up the count and frees its button
    int used = 0;
    session().playerUsedNitro.Subscribe([&] { ++used; });
    // Sets the control for one frame and releases it for one, so that each call is a new press and
    // not the continuation of a hold.
    auto press = [&](auto set) {
        set(true);
        Frame();
        set(false);
        Frame();
    };
    auto keyE = [](bool d) { InputFeed::SetKey(Key::E, d); };
    auto padSouth = [](bool d) {
        InputFeed::AddGamepad(3, "pad").buttons[int(Engine::GamepadButton::South)] = d;
    };
    auto keyR = [](bool d) { InputFeed::SetKey(Key::R, d); };
    auto padStart = [](bool d) {
        InputFeed::AddGamepad(3, "pad").buttons[int(Engine::GamepadButton::Start)] = d;
    };

    press(keyE);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(hud.nitroLeft, 1);
    press(padSouth);  // the first boost still runs: the button is off
    EXPECT_EQ(used, 1);
    // Announcing the end of the boost frees the button again; without it the next press would be
    // ignored like the one above.
    session().playerStoppedNitro.Raise();
    press(padSouth);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(hud.nitroLeft, 0);
    session().playerStoppedNitro.Raise();
    press(keyE);  // none left
    EXPECT_EQ(used, 2);

    AllowLaunch();
    press(keyR);
    EXPECT_TRUE(hud.restartStarted);
    EXPECT_TRUE(session().switchSceneStarted);
    press(padStart);
    press(keyR);
    // Counted after three restart presses, before the scene change has had time to run. Exactly
    // one more load afterwards shows that the repeated presses did not queue further restarts.
    const size_t loadsBefore = loads.size();
    Frames(120);
    EXPECT_EQ(loads.size(), loadsBefore + 1);
    EXPECT_EQ(loads.back(), "Theme");
}

TEST_F(InputControllerTest, GameplayMapHasTheFourActionsWithTheirBindings) {
    auto& inputs = controller().playerInputs;
    EXPECT_EQ(inputs.Gameplay().name(), "Gameplay");
    EXPECT_EQ(inputs.Gameplay().actions().size(), 4u);
    struct Case {
        const char* name;
        Engine::InputAction::Type type;
        size_t bindings;
    };
    for (Case c : {Case{"Nitro", Engine::InputAction::Type::Button, 2},
                   Case{"Restart", Engine::InputAction::Type::Button, 2},
                   Case{"Steer", Engine::InputAction::Type::Value, 2},
                   Case{"Accel", Engine::InputAction::Type::Value, 2}}) {
        Engine::InputAction* a = inputs.FindAction(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->type(), c.type) << c.name;
        EXPECT_EQ(a->bindingCount(), c.bindings) << c.name;
        EXPECT_TRUE(a->enabled()) << c.name;
    }
    InputFeed::SetKey(Key::D, true);
    InputFeed::SetKey(Key::W, true);
    Frame();
    EXPECT_FLOAT_EQ(inputs.Steer().ReadValue(), 1.0f);
    EXPECT_FLOAT_EQ(inputs.Accel().ReadValue(), 1.0f);
    // D has to be released first, otherwise its +1 would compete with the -1 of the stick on the
    // same action.
    InputFeed::SetKey(Key::D, false);
    InputFeed::AddGamepad(3, "pad").axes[int(Engine::GamepadAxis::LeftX)] = -1.0f;
    Frame();
    EXPECT_FLOAT_EQ(inputs.Steer().ReadValue(), -1.0f);

    controller().SetEnabled(false);  // the action set follows the controller
    EXPECT_FALSE(inputs.Nitro().enabled());
    controller().SetEnabled(true);
    EXPECT_TRUE(inputs.Nitro().enabled());
}

TEST_F(InputControllerTest, PlayerInputHandlerCopiesTheControllerAndNeverPassesANaN) {
    Engine::GameObject* car = Engine::GameObject::Create("PlayerSphere");
    PlayerInputHandler* handler = car->AddComponent<PlayerInputHandler>();
    InputFeed::TouchDown(0, {540, 900});
    // The handler is added without a controller reference; this frame gives it the chance to find
    // one, which the assertion below requires.
    Frame();
    ASSERT_TRUE(handler->inputController);
    for (int i = 0; i < 30; ++i) {
        InputFeed::TouchMove(0, {540 + 91.8f, 900});
        Frame();
    }
    EXPECT_NEAR(handler->SteerInput(), 0.5f, 1e-4f);
    EXPECT_EQ(handler->AccelInput(), 1.0f);
    const TorvaneArcadeRacing::Gameplay::Interfaces::IInputProvider* provider =
        car->GetComponent<TorvaneArcadeRacing::Gameplay::Interfaces::IInputProvider>();
    ASSERT_EQ(provider, handler);

    // The setters must turn NaN into 0 and pass ordinary values unchanged. No Frame() runs between
    // setting and reading, since the handler would then copy the controller's values over the ones
    // under test.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    handler->SetSteerInput(nan);
    handler->SetAccelInput(nan);
    EXPECT_EQ(provider->SteerInput(), 0.0f);
    EXPECT_EQ(provider->AccelInput(), 0.0f);
    handler->SetSteerInput(-0.25f);
    EXPECT_EQ(provider->SteerInput(), -0.25f);
}

// ---- the virtual finger on its own -----------------------------------------------------------

class VirtualFingerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The feed and the clock are global, so both are cleared here to start without held keys
        // or an old frame count.
        InputFeed::Reset();
        Engine::Time::State() = Engine::TimeState{};
        finger.Enable();
    }
    void TearDown() override { InputFeed::Reset(); }
    // Advances the frame count by hand, as no fixture runs the loop here. Each step lasts 0.1 s at
    // 0.5 widths per second on a 1000 pixel screen, so it slides 50 pixels, and two steps reach
    // the 100 pixel limit. An empty result means that no finger is down.
    std::optional<Engine::Touch> Step() {
        ++Engine::Time::State().frameCount;
        return finger.Step(0.1f, screen, 0.5f, 100.0f);
    }
    VirtualFinger finger;
    const Vector2 screen{1000, 2000};
};

TEST_F(VirtualFingerTest, HoldPutsItDownAtTheCentreAndSlidesAtTheRateWithinTheLimit) {
    EXPECT_FALSE(Step());
    InputFeed::SetKey(Key::Up, true);
    auto t = Step();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, Engine::TouchPhase::Began);
    EXPECT_EQ(t->position, Vector2(500, 1000));
    EXPECT_EQ(Step()->phase, Engine::TouchPhase::Stationary);

    InputFeed::SetKey(Key::Right, true);
    t = Step();
    EXPECT_EQ(t->phase, Engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t->position.x, 550.0f);  // 0.5 widths per second for 0.1 s
    EXPECT_FLOAT_EQ(Step()->position.x, 600.0f);
    t = Step();
    EXPECT_FLOAT_EQ(t->position.x, 600.0f);  // held at 100 pixels from the start
    EXPECT_EQ(t->phase, Engine::TouchPhase::Stationary);

    // Letting go yields one Ended touch and then nothing, so a reader gets to see the lift.
    InputFeed::SetKey(Key::Up, false);
    t = Step();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, Engine::TouchPhase::Ended);
    EXPECT_FALSE(Step());
}

TEST_F(VirtualFingerTest, GamepadTriggerOrEastHoldsAndTheStickSlidesPastItsDeadZone) {
    Engine::GamepadState& pad = InputFeed::AddGamepad(1, "pad");
    pad.axes[int(Engine::GamepadAxis::RightTrigger)] = 0.8f;
    EXPECT_EQ(Step()->phase, Engine::TouchPhase::Began);
    pad.axes[int(Engine::GamepadAxis::LeftX)] = -0.15f;  // resting stick
    EXPECT_EQ(Step()->phase, Engine::TouchPhase::Stationary);
    // The slide scales with the stick: half deflection moves half of 50 pixels, from 500 to 475.
    pad.axes[int(Engine::GamepadAxis::LeftX)] = -0.5f;
    EXPECT_FLOAT_EQ(Step()->position.x, 475.0f);
    // The trigger is released and East pressed within the same step, so the hold is never broken.
    // The stick is still tilted, which is why the phase is Moved and not Began.
    pad.axes[int(Engine::GamepadAxis::RightTrigger)] = 0.0f;
    pad.buttons[int(Engine::GamepadButton::East)] = true;
    EXPECT_EQ(Step()->phase, Engine::TouchPhase::Moved);
    pad.buttons[int(Engine::GamepadButton::East)] = false;
    EXPECT_EQ(Step()->phase, Engine::TouchPhase::Ended);
}

}  // namespace
