#pragma once
// Input as game code reads it: touches (the mouse's left button is one finger on desktop),
// keys by physical position (SDL scancodes), game controllers and the device back key.
// A backend (SDL for play, scripted for tests) writes the frame's state through InputFeed
// during the frame loop's input phase; everything here then reads it.

#include "platform/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0.0f};       // pixels, origin bottom-left, y up
    Vector2 deltaPosition{0.0f};  // since the last frame
    // The interface took this finger when it went down (it landed on a widget); the race
    // leaves it alone until it lifts.
    bool claimedByUI = false;
};

// Physical keys, numbered as SDL scancodes so the backend passes them through.
enum class Key : int {
    A = 4,
    B = 5,
    C = 6,
    D = 7,
    E = 8,
    F = 9,
    G = 10,
    H = 11,
    I = 12,
    J = 13,
    K = 14,
    L = 15,
    M = 16,
    N = 17,
    O = 18,
    P = 19,
    Q = 20,
    R = 21,
    S = 22,
    T = 23,
    U = 24,
    V = 25,
    W = 26,
    X = 27,
    Y = 28,
    Z = 29,
    Digit1 = 30,
    Digit2 = 31,
    Digit3 = 32,
    Digit4 = 33,
    Digit5 = 34,
    Digit6 = 35,
    Digit7 = 36,
    Digit8 = 37,
    Digit9 = 38,
    Digit0 = 39,
    Enter = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    F1 = 58,
    F2 = 59,
    F3 = 60,
    F4 = 61,
    F5 = 62,
    F6 = 63,
    F7 = 64,
    F8 = 65,
    F9 = 66,
    F10 = 67,
    F11 = 68,
    F12 = 69,
    Right = 79,
    Left = 80,
    Down = 81,
    Up = 82,
    LeftCtrl = 224,
    LeftShift = 225,
    LeftAlt = 226,
    RightCtrl = 228,
    RightShift = 229,
    RightAlt = 230,
};
inline constexpr int KeyCount = 512;

enum class GamepadButton : int {
    South = 0,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class GamepadAxis : int { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct GamepadState {
    int id = -1;  // instance id of the device
    std::string name;
    bool buttons[static_cast<int>(GamepadButton::Count)] = {};
    bool previousButtons[static_cast<int>(GamepadButton::Count)] = {};
    float axes[static_cast<int>(GamepadAxis::Count)] = {};  // sticks -1..1 (y up positive), triggers 0..1
};

struct InputState {
    std::vector<Touch> touches;
    bool keys[KeyCount] = {};
    bool previousKeys[KeyCount] = {};
    std::vector<GamepadState> gamepads;
    Vector2 screenSize{1280.0f, 720.0f};
    bool quitRequested = false;
    // The interface turned this frame's gamepad east button into the back key (menus only).
    bool backRequested = false;
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // The device back key: Escape on desktop, the system back button on phones, and the
    // gamepad's east button while the interface's focus is being driven by the pad.
    static bool BackKeyDown();
    static int gamepadCount();
    static const GamepadState* GetGamepad(int index);
    static bool GetGamepadButton(GamepadButton b);      // any gamepad
    static bool GetGamepadButtonDown(GamepadButton b);  // any gamepad
    static float GetGamepadAxis(GamepadAxis a);         // the first gamepad, 0 without one
    static Vector2 screenSize();

    static InputState& State();
};

// What a backend calls once per frame, in the input phase.
class InputFeed {
public:
    // Keeps last frame's key/button state for the Down/Up queries and ages the touches:
    // Ended/Canceled touches vanish, Began/Moved ones become Stationary until moved again.
    static void BeginFrame();
    static void SetKey(Key key, bool down);
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position, bool canceled = false);
    static void SetScreenSize(Vector2 size);
    static GamepadState& AddGamepad(int id, std::string name);
    static void RemoveGamepad(int id);
    static GamepadState* FindGamepad(int id);
    static void Reset();
};

}  // namespace Engine
