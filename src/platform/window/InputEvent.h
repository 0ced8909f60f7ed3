/*
 * Carries one input or application event as a flat value that can be copied, stored in a list and
 * replayed later. The type decides which of the other fields mean something; the rest keep their
 * defaults, so a touch event still has a key of Key::A. The static factories fill in the fields
 * that belong to each type, and a reader should switch on the type before it looks at anything
 * else.
 */
#pragma once
// One thing that happened to the game's input, in the form both input backends share: the SDL
// pump translates SDL events into these, the scripted backend plays them from a list.

#include "platform/input/Input.h"
#include "platform/math/Math.h"

#include <string>

namespace Engine {

struct InputEvent {
    // Scoped, so the factories below can bear the same names as the values.
    enum class Type {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        GamepadAdded,
        GamepadRemoved,
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxisMoved,
        ScreenResized,
        Quit,
        Pause,
        Resume,
        FocusGained,
        FocusLost,
    };

    // Must stay the first field: the factories write InputEvent e{type}, which initialises the
    // members in order and leaves the others at their defaults.
    Type type = Type::Quit;
    int id = 0;              // finger id, or the gamepad's instance id
    Vector2 position{0.0f};  // touches: pixels, origin bottom-left; ScreenResized: the new size
    Key key = Key::A;
    // Kept as a plain int because it holds either enum; whoever indexes an array with it has to
    // check the range first.
    int control = 0;     // a GamepadButton or GamepadAxis
    float value = 0.0f;  // axis value
    std::string name;    // GamepadAdded

    static InputEvent TouchDown(int finger, Vector2 position) {
        return Touch(Type::TouchDown, finger, position);
    }
    static InputEvent TouchMove(int finger, Vector2 position) {
        return Touch(Type::TouchMove, finger, position);
    }
    static InputEvent TouchUp(int finger, Vector2 position) { return Touch(Type::TouchUp, finger, position); }
    static InputEvent TouchCancel(int finger, Vector2 position) {
        return Touch(Type::TouchCancel, finger, position);
    }
    static InputEvent KeyDown(Key k) { return KeyEvent(Type::KeyDown, k); }
    static InputEvent KeyUp(Key k) { return KeyEvent(Type::KeyUp, k); }
    static InputEvent GamepadAdded(int pad, std::string padName) {
        InputEvent e{Type::GamepadAdded};
        e.id = pad;
        e.name = std::move(padName);
        return e;
    }
    static InputEvent GamepadRemoved(int pad) {
        InputEvent e{Type::GamepadRemoved};
        e.id = pad;
        return e;
    }
    static InputEvent GamepadButtonDown(int pad, GamepadButton b) {
        return Button(Type::GamepadButtonDown, pad, b);
    }
    static InputEvent GamepadButtonUp(int pad, GamepadButton b) {
        return Button(Type::GamepadButtonUp, pad, b);
    }
    static InputEvent GamepadAxisMoved(int pad, GamepadAxis axis, float axisValue) {
        InputEvent e{Type::GamepadAxisMoved};
        e.id = pad;
        e.control = static_cast<int>(axis);
        e.value = axisValue;
        return e;
    }
    static InputEvent ScreenResized(Vector2 size) {
        InputEvent e{Type::ScreenResized};
        e.position = size;
        return e;
    }
    // For types that need no data, such as Quit, Pause or FocusLost. Nothing checks this, so
    // Of(Type::KeyDown) would mean a press of Key::A.
    static InputEvent Of(Type type) { return InputEvent{type}; }

private:
    // Lifts and cancels carry a position too, as the touch feed takes one for them.
    static InputEvent Touch(Type type, int finger, Vector2 p) {
        InputEvent e{type};
        e.id = finger;
        e.position = p;
        return e;
    }
    static InputEvent KeyEvent(Type type, Key k) {
        InputEvent e{type};
        e.key = k;
        return e;
    }
    static InputEvent Button(Type type, int pad, GamepadButton b) {
        InputEvent e{type};
        e.id = pad;
        e.control = static_cast<int>(b);
        return e;
    }
};

}  // namespace Engine
