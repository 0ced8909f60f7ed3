// Synthetic SDL events pushed through the real pump, on SDL's dummy video driver.

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/StorageTestSupport.h"
#include "platform/window/ApplicationEventProbe.h"
#include "platform/window/SdlInputSystem.h"

#include <SDL.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// Each test pushes events into SDL's queue, steps the runtime so that the input system drains
// them, then reads the result from Input. The member order matters: the runtime is built on the
// clock, and the input system on the runtime, so they must be created in that order and are
// destroyed in reverse.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver when the subsystem starts, so the hint has to come first.
        // The override priority lets it win over an SDL_VIDEODRIVER set in the environment, so no
        // test needs a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // InputFeed is reached through static calls, so touches and keys from an earlier test
        // could carry over. The 800 by 600 size is what the positions expected below are worked
        // out from.
        InputFeed::Reset();
        InputFeed::SetScreenSize({800, 600});
        input = std::make_unique<SdlInputSystem>(rt, nullptr, configDir);
        ASSERT_TRUE(input->ready());
        rt.AddSystem(input.get());
        rt.StepFrame(1.0 / 60.0);  // drains whatever SDL queued while starting
    }
    // The runtime was given a plain pointer to the input system, so it is taken out before the
    // object is destroyed. SDL's video goes down after that, and resetting the hint keeps the
    // dummy driver from leaking into later tests.
    void TearDown() override {
        rt.RemoveSystem(input.get());
        input.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    // SDL marks a mouse event that it made from a touch with SDL_TOUCH_MOUSEID in `which`; the
    // default 0 stands for an ordinary mouse.
    static void PushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        SDL_PushEvent(&e);
    }
    // `state` is a mask of the buttons held during the motion, so 0 is a hover and
    // SDL_BUTTON_LMASK a drag.
    static void PushMouseMotion(int x, int y, Uint32 state, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        e.motion.which = which;
        SDL_PushEvent(&e);
    }
    // Only the scancode is filled in and the keycode stays zero, so a lookup by keycode would fail
    // these tests.
    static void PushKey(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void PushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1 with y going down, unlike
    // the pixels of the mouse events.
    static void PushFinger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Frame() { rt.StepFrame(1.0 / 60.0); }

    std::filesystem::path configDir;
    VirtualClock clock;
    Runtime rt{clock};
    std::unique_ptr<SdlInputSystem> input;
};

}  // namespace

// Follows one press through its whole life: Began, Moved, Ended, then gone. SDL counts y from the
// top and Input from the bottom, so y = 50 in a window 600 high becomes 600 - 50 = 550.
TEST_F(SdlInput, LeftMouseButtonIsOneFingerWithYUp) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, SdlInputSystem::kMouseFinger);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 550));

    PushMouseMotion(160, 50, SDL_BUTTON_LMASK);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The drag goes from x = 100 to x = 160 at the same height, which gives (60, 0).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(60, 0));

    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 50);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays readable for the frame that reports it and leaves the list in the next
    // one.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// SDL can report one contact twice, as a touch and as a mouse, and tags the copy with a special
// id. Counting the copies would turn one finger into two.
TEST_F(SdlInput, OtherButtonsHoverAndSdlsTouchCopiesAreNotFingers) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    PushMouseMotion(20, 20, 0);  // hovering without a press
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10,
                    SDL_TOUCH_MOUSEID);                            // a touch seen as a mouse
    PushFinger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);  // the mouse seen as a touch
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInput, RealTouchesAreFingersFromOneUp) {
    PushFinger(SDL_FINGERDOWN, 3, 42, 0.25f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 3, 43, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // 0.25 of 800 is 200 across; 0.25 of 600 is 150 from the top, which is 600 - 150 = 450 from
    // the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    PushFinger(SDL_FINGERUP, 3, 42, 0.25f, 0.25f);
    // The first frame reports the end of finger 42 and the second drops it, so number 1 is free
    // before the next press arrives.
    Frame();
    Frame();
    // The freed number is taken again, so ids stay small.
    PushFinger(SDL_FINGERDOWN, 3, 44, 0.1f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The index in the list and the finger number are different things: the finger still down
    // keeps number 2 but has moved to index 0, and the new one comes after it with number 1.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
}

TEST_F(SdlInput, KeysByScancodeAndEscapeIsTheBackKey) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true);  // auto-repeat is not a new press
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
    // No key-up for W was pushed, so it still counts as held although its press was two frames
    // ago.
    EXPECT_TRUE(Input::GetKey(Key::W));
    PushKey(SDL_KEYUP, SDL_SCANCODE_W);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
}

// Code that looks at the input once a frame would miss a press whose release arrived in the same
// batch. Nothing is pushed before the second frame, so the release seen there must have been held
// back from the first.
TEST_F(SdlInput, AClickWithinOneFrameIsPressedThenReleased) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    PushKey(SDL_KEYUP, SDL_SCANCODE_E);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
}

// Minimised and hidden both mean pause, and restored and shown both mean resume, yet the probe
// must hear each only once. Focus is reported separately, which gives the order blur, pause,
// resume, focus.
TEST_F(SdlInput, LosingFocusCancelsTheHeldMouseAndPauseComesOnce) {
    std::vector<std::string> calls;
    rt.RegisterScene("P", [&](Scene&) {
        GameObject::Create("p")->AddComponent<WindowTest::ApplicationEventProbe>()->calls = &calls;
    });
    rt.LoadSceneImmediate("P");
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    Frame();
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_HIDDEN);
    Frame();
    // No button-up was pushed; the loss of focus alone ends the touch, and as Canceled rather than
    // Ended.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_SHOWN);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    // The button was never released, but getting the focus back must not bring the old touch to
    // life again.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(SdlInput, ClosingTheWindowOrQuittingRequestsQuit) {
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    Frame();
    EXPECT_TRUE(rt.quitRequested());

    // A quit request stays set on the first runtime, so SDL_QUIT needs a fresh one to prove
    // anything. SDL's queue is shared by the process, and only `other` is stepped here, so its
    // input system is the one that takes the event.
    VirtualClock otherClock;
    Runtime other(otherClock);
    SdlInputSystem otherInput(other, nullptr, {});
    other.AddSystem(&otherInput);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    other.StepFrame(1.0 / 60.0);
    EXPECT_TRUE(other.quitRequested());
    // `otherInput` is destroyed before `other`, so it must be taken out first or the runtime would
    // keep a pointer to a dead object.
    other.RemoveSystem(&otherInput);
}

TEST_F(SdlInput, HotPluggedControllerButtonsAndSticks) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The pad is noticed only when the events are pumped, so it takes a frame before it is counted
    // and opened.
    Frame();
    ASSERT_EQ(Input::gamepadCount(), 1);
    ASSERT_EQ(input->openControllerCount(), 1);
    // The gamepad's id is SDL's instance id. SDL finds a joystick by that id only while it is
    // open, so a non-null result also shows that the input system opened the pad.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(Input::GetGamepad(0)->id);
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    // SDL's stick axis is negative upwards and Input's is positive upwards, so the lowest raw
    // value, -32768, must come out as exactly 1.0.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::East));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f);

    // Detaching takes the device index returned by the attach call, not the instance id used
    // above.
    SDL_JoystickDetachVirtual(index);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_EQ(input->openControllerCount(), 0);
}

namespace {

// What SDL now maps for `guid`, or "" when nothing.
std::string MappingFor(const char* guid) {
    // SDL hands over an allocated string, or null when it has no mapping. The text is copied
    // before the string is freed, and SDL_free accepts null.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    std::string text = mapping ? mapping : "";
    SDL_free(mapping);
    return text;
}

}  // namespace

// SDL keeps virtual pads on their own built-in mapping, so the mapping files are checked through
// SDL's mapping table, with ids of USB pads that are not plugged in.
TEST(SdlInputMappings, ConfigFolderFileUnlessTheEnvironmentNamesOne) {
    const char* folderPad = "03000000aa110000bb22000001010000";
    const char* envPad = "03000000cc330000dd44000001010000";
    StorageTest::TempFolder dir;
    StorageTest::WriteText(dir / "gamecontrollerdb.txt", std::string("# community mappings\n") + folderPad +
                                                             ",Folder Pad,a:b0,b:b1,platform:Linux,\n");
    StorageTest::WriteText(dir / "env.txt", std::string(envPad) + ",Env Pad,a:b0,b:b1,platform:Linux,\n");
    VirtualClock clock;
    Runtime rt(clock);
    {
        StorageTest::ScopedEnv noEnvFile("SDL_GAMECONTROLLERCONFIG_FILE", std::nullopt);
        SdlInputSystem input(rt, nullptr, dir.path());
        EXPECT_NE(MappingFor(folderPad).find("Folder Pad"), std::string::npos);
        EXPECT_EQ(MappingFor(envPad), "");
    }
    {
        StorageTest::ScopedEnv envFile("SDL_GAMECONTROLLERCONFIG_FILE", (dir / "env.txt").string());
        SdlInputSystem input(rt, nullptr, dir.path());
        EXPECT_NE(MappingFor(envPad).find("Env Pad"), std::string::npos);
        // This asks for two things: the folder's file is not read while the variable names
        // another, and the mapping added in the first block did not outlive its input system.
        EXPECT_EQ(MappingFor(folderPad), "");
    }
    {
        // A broken file is logged and costs nothing else.
        StorageTest::ScopedEnv noEnvFile("SDL_GAMECONTROLLERCONFIG_FILE", std::nullopt);
        StorageTest::WriteText(dir / "gamecontrollerdb.txt", "\x01\x02 not a mapping\n,,,\n");
        // The capture starts before the input system is made, because the mapping file is read and
        // complained about during construction.
        StorageTest::LogCapture log;
        SdlInputSystem input(rt, nullptr, dir.path());
        EXPECT_TRUE(input.ready());
        EXPECT_NE(log.text().find("No controller mappings"), std::string::npos) << log.text();
    }
}

TEST(SdlInputMappings, AHugeMappingFileIsCutToThisPlatformsFirstMappingsWithAWarning) {
    // Tens of thousands of lines: other platforms' lines are dropped, this platform's capped.
    std::string text = "# a very long community file\n";
    // Builds a distinct 32-digit id for each n: 8 fixed digits, n in 8 hex digits, 4 zeros, then n
    // again in 12.
    auto pad = [](int n) { return fmt::format("03000000{:08x}0000{:012x}", n, n); };
    // Every third line is for Windows, which makes 10000 of them and leaves 20000 for Linux.
    for (int n = 0; n < 30000; ++n)
        text += pad(n) + ",Pad " + std::to_string(n) + ",a:b0,b:b1,platform:" + (n % 3 == 0 ? "Windows" : "Linux") +
                ",\n";
    int skipped = 0;
    const std::string kept = SdlInputSystem::MappingsForThisPlatform(text, 500, skipped);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 500);
    EXPECT_EQ(kept.find("Windows"), std::string::npos);
    // Only this platform's mappings beyond the cap count as skipped, 19500 here; the Windows lines
    // and the heading do not.
    EXPECT_EQ(skipped, 20000 - 500);

    StorageTest::TempFolder dir;
    StorageTest::WriteText(dir / "gamecontrollerdb.txt", text);
    StorageTest::ScopedEnv noEnvFile("SDL_GAMECONTROLLERCONFIG_FILE", std::nullopt);
    StorageTest::LogCapture log;
    VirtualClock clock;
    Runtime rt(clock);
    SdlInputSystem input(rt, nullptr, dir.path());
    EXPECT_NE(log.text().find("the first 2000 are used"), std::string::npos) << log.text();
    // With two Linux lines in every three, the 2000th is n = 2999, so pad 1 is inside the cap and
    // pad 29999 far beyond it. The comma after "Pad 1" keeps names such as "Pad 10" from matching.
    EXPECT_NE(MappingFor(pad(1).c_str()).find("Pad 1,"), std::string::npos);
    EXPECT_EQ(MappingFor(pad(29999).c_str()), "") << "beyond the cap";
}
