/*
 * Plays scripted input events through the frame loop and checks what game code sees in each frame.
 * A test queues events on ScriptedInputSystem by time or by frame number, then runs frames; the
 * system feeds the static Input state, and InputProbe, a component in the loaded scene, copies
 * that state into a list the test looks up by frame. Gamepad and application events are checked
 * without the probe's records. Events have to be queued before the frames that should play them.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/window/ApplicationEventProbe.h"
#include "platform/window/ScriptedInputSystem.h"

#include <vector>

using namespace Engine;

namespace {

// What a game component saw in each frame's Update.
struct FrameView {
    uint64_t frame;
    int touches;
    TouchPhase phase;
    Vector2 position;
    bool eHeld, eDown, eUp, back;
};

class InputProbe : public Component {
public:
    // Points at the fixture's list and is set by the scene builder right after AddComponent,
    // before the first Update.
    std::vector<FrameView>* seen = nullptr;
    void Update() override {
        // Read even when no finger is down, so tests that expect no touch check the touches count
        // and not the phase.
        Touch t = Input::GetTouch(0);
        seen->push_back({Time::frameCount(), Input::touchCount(), t.phase, t.position, Input::GetKey(Key::E),
                         Input::GetKeyDown(Key::E), Input::GetKeyUp(Key::E), Input::BackKeyDown()});
    }
};

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static and shared between tests; keys or touches left by an earlier one would
        // show up in this one.
        InputFeed::Reset();
        rt.AddSystem(&input);
        rt.RegisterScene("Probe", [this](Scene&) {
            GameObject::Create("probe")->AddComponent<InputProbe>()->seen = &seen;
        });
        rt.LoadSceneImmediate("Probe");
    }
    // input is declared after rt and so destroyed before it; once removed here, rt no longer
    // refers to it.
    void TearDown() override { rt.RemoveSystem(&input); }
    // Looks up by frame number, not by index. A missing frame is reported but does not stop the
    // test: the checks then run on the first record. The reference holds only until the next
    // Update appends to the list.
    const FrameView& Frame(uint64_t n) {
        for (const auto& f : seen)
            if (f.frame == n) return f;
        ADD_FAILURE() << "no frame " << n;
        return seen.front();
    }

    VirtualClock clock;
    Runtime rt{clock};
    ScriptedInputSystem input{rt};
    std::vector<FrameView> seen;
};

}  // namespace

TEST_F(ScriptedInput, TouchesArriveInTheFrameTheirTimeIsReached) {
    // At 60 frames a second, frame n runs at n/60 s.
    input.At(3.0 / 60.0, InputEvent::TouchDown(0, {100, 200}))
        .At(5.0 / 60.0, InputEvent::TouchMove(0, {150, 200}))
        .At(7.0 / 60.0, InputEvent::TouchUp(0, {150, 210}));
    rt.RunFrames(9);
    EXPECT_EQ(Frame(2).touches, 0);
    EXPECT_EQ(Frame(3).phase, TouchPhase::Began);
    EXPECT_EQ(Frame(3).position, Vector2(100, 200));
    EXPECT_EQ(Frame(4).phase, TouchPhase::Stationary);
    EXPECT_EQ(Frame(5).phase, TouchPhase::Moved);
    EXPECT_EQ(Frame(5).position, Vector2(150, 200));
    EXPECT_EQ(Frame(6).phase, TouchPhase::Stationary);
    EXPECT_EQ(Frame(7).phase, TouchPhase::Ended);
    // The lifted touch is still listed in the frame it ends, and is gone one frame later.
    EXPECT_EQ(Frame(8).touches, 0);
    EXPECT_EQ(input.pending(), 0u);
}

TEST_F(ScriptedInput, KeysByFrameNumberGiveDownHeldAndUp) {
    input.AtFrame(2, InputEvent::KeyDown(Key::E)).AtFrame(4, InputEvent::KeyUp(Key::E));
    // Escape is read as the back key. It is never released here, yet back is true for a single
    // frame.
    input.AtFrame(6, InputEvent::KeyDown(Key::Escape));
    rt.RunFrames(7);
    EXPECT_FALSE(Frame(1).eHeld);
    EXPECT_TRUE(Frame(2).eDown);
    EXPECT_TRUE(Frame(3).eHeld);
    EXPECT_FALSE(Frame(3).eDown);
    EXPECT_TRUE(Frame(4).eUp);
    EXPECT_FALSE(Frame(5).eUp);
    EXPECT_TRUE(Frame(6).back);
    EXPECT_FALSE(Frame(7).back);
}

TEST_F(ScriptedInput, APressAndReleaseInOneFrameIsStillSeenPressed) {
    // Both fall into frame 2: the release is held over to frame 3.
    input.At(1.2 / 60.0, InputEvent::KeyDown(Key::E)).At(1.5 / 60.0, InputEvent::KeyUp(Key::E));
    // Down at 4.1/60 and up at 4.2/60 are both due in frame 5, so the lift moves to frame 6.
    input.Tap(4.1 / 60.0, {10, 10}, 0.1 / 60.0);
    rt.RunFrames(7);
    EXPECT_TRUE(Frame(2).eDown);
    EXPECT_TRUE(Frame(3).eUp);
    EXPECT_FALSE(Frame(4).eHeld);
    EXPECT_EQ(Frame(5).phase, TouchPhase::Began);
    EXPECT_EQ(Frame(6).phase, TouchPhase::Ended);
    EXPECT_EQ(Frame(7).touches, 0);
}

TEST_F(ScriptedInput, EventsAddedOutOfOrderPlayInTimeOrder) {
    // A coarse frame covers both; the down must still come before the up.
    input.At(0.5, InputEvent::TouchUp(0, {5, 5})).At(0.4, InputEvent::TouchDown(0, {5, 5}));
    // One frame of 1 s passes both times at once. The lift waits for the next frame, so the touch
    // is still seen to begin.
    rt.StepFrame(1.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    rt.StepFrame(1.0 / 60.0);
    EXPECT_EQ(seen[1].phase, TouchPhase::Ended);
}

TEST_F(ScriptedInput, DragMovesEvenlyAndLiftsAtTheEnd) {
    // Four moves of 100 each, one a frame, put the finger at 100, 200, 300 and 400 in frames 2 to
    // 5.
    input.Drag(1.0 / 60.0, 4.0 / 60.0, {0, 0}, {400, 0}, 4);
    rt.RunFrames(6);
    EXPECT_EQ(Frame(1).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Frame(2).position.x, 100.0f);
    EXPECT_FLOAT_EQ(Frame(3).position.x, 200.0f);
    EXPECT_EQ(Frame(4).phase, TouchPhase::Moved);
    // The last move and the lift share frame 5.
    EXPECT_EQ(Frame(5).phase, TouchPhase::Ended);
    // The lift keeps the position of the move that shares its frame.
    EXPECT_FLOAT_EQ(Frame(5).position.x, 400.0f);
    EXPECT_EQ(Frame(6).touches, 0);
}

TEST_F(ScriptedInput, ApplicationEventsReachComponentsOnceAndQuitStopsTheLoop) {
    std::vector<std::string> calls;
    rt.RegisterScene("Life", [&](Scene&) {
        GameObject::Create("life")->AddComponent<WindowTest::ApplicationEventProbe>()->calls = &calls;
    });
    rt.LoadSceneImmediate("Life");
    // Repeated pauses and resumes reach the component once, while events queued for the same frame
    // keep their order: blur comes before pause.
    input.AtFrame(1, InputEvent::Of(InputEvent::Type::FocusLost))
        .AtFrame(1, InputEvent::Of(InputEvent::Type::Pause))
        .AtFrame(2, InputEvent::Of(InputEvent::Type::Pause))  // minimised and then hidden: still one pause
        .AtFrame(3, InputEvent::Of(InputEvent::Type::Resume))
        .AtFrame(3, InputEvent::Of(InputEvent::Type::Resume))
        .AtFrame(3, InputEvent::Of(InputEvent::Type::FocusGained))
        .AtFrame(5, InputEvent::Of(InputEvent::Type::Quit));
    // Asks for far more frames than needed; the quit event ends the run in frame 5.
    rt.RunFrames(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(Time::frameCount(), 5u);
}

TEST_F(ScriptedInput, GamepadsComeAndGo) {
    input.AtFrame(1, InputEvent::GamepadAdded(7, "Pad"))
        .AtFrame(2, InputEvent::GamepadButtonDown(7, GamepadButton::South))
        .AtFrame(2, InputEvent::GamepadAxisMoved(7, GamepadAxis::RightTrigger, 0.75f))
        .AtFrame(3, InputEvent::GamepadButtonUp(7, GamepadButton::South))
        .AtFrame(4, InputEvent::GamepadRemoved(7));
    // The probe records no gamepads, so frames are run one at a time and Input is read straight
    // after each.
    rt.RunFrames(1);
    ASSERT_EQ(Input::gamepadCount(), 1);
    // Events name the pad by its id, 7; lookups go by position among the connected pads.
    EXPECT_EQ(Input::GetGamepad(0)->name, "Pad");
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.75f);
    rt.RunFrames(1);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    rt.RunFrames(1);
    EXPECT_EQ(Input::gamepadCount(), 0);
}
