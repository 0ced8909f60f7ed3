/*
 * Turns a textual control path into an InputControl and reads that control's current value.
 * ParseControlPath lower-cases the path, splits it into device and control name, and hands the
 * name to the keyboard or gamepad lookup, which gives none when nothing matches. The result
 * identifies a control and holds no live state, so it can be parsed once and read repeatedly, with
 * InputControl::Read polling Input on each call. Table entries must be lower case to match.
 */
#include "platform/input/InputActionPath.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Engine {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Letters, digits and function keys are found by offset, so Key must keep A to Z, Digit1 to Digit9
// and F1 to F12 consecutive; "c" gives Key::A + 2.
std::optional<Key> KeyboardControl(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (name[0] - '1'));
    if (name == "0") return Key::Digit0;
    // A lone "f" has already matched as a letter. For "f12" n goes 1, then 12, giving F1 + 11,
    // while "f0" and "f13" give none. Longer names starting with f never reach the table below.
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
        return std::nullopt;
    }
    static const std::pair<const char*, Key> named[] = {
        {"space", Key::Space},           {"enter", Key::Enter},
        {"escape", Key::Escape},         {"tab", Key::Tab},
        {"backspace", Key::Backspace},   {"uparrow", Key::Up},
        {"downarrow", Key::Down},        {"leftarrow", Key::Left},
        {"rightarrow", Key::Right},      {"leftshift", Key::LeftShift},
        {"rightshift", Key::RightShift}, {"leftctrl", Key::LeftCtrl},
        {"rightctrl", Key::RightCtrl},   {"leftalt", Key::LeftAlt},
        {"rightalt", Key::RightAlt},
    };
    for (const auto& [n, key] : named)
        if (name == n) return key;
    return std::nullopt;
}

std::optional<InputControl> GamepadControl(const std::string& name) {
    InputControl c;
    c.device = InputDevice::Gamepad;
    static const std::pair<const char*, GamepadButton> buttons[] = {
        {"buttonsouth", GamepadButton::South},
        {"buttoneast", GamepadButton::East},
        {"buttonwest", GamepadButton::West},
        {"buttonnorth", GamepadButton::North},
        {"start", GamepadButton::Start},
        {"select", GamepadButton::Back},
        {"leftshoulder", GamepadButton::LeftShoulder},
        {"rightshoulder", GamepadButton::RightShoulder},
        {"leftstickpress", GamepadButton::LeftStick},
        {"rightstickpress", GamepadButton::RightStick},
        {"dpad/up", GamepadButton::DpadUp},
        {"dpad/down", GamepadButton::DpadDown},
        {"dpad/left", GamepadButton::DpadLeft},
        {"dpad/right", GamepadButton::DpadRight},
    };
    for (const auto& [n, button] : buttons) {
        if (name == n) {
            c.kind = InputControl::Kind::Button;
            c.button = button;
            return c;
        }
    }
    // Stick halves: y is up-positive, so "up" is the positive half of the y axis.
    struct Half {
        const char* name;
        GamepadAxis axis;
        InputControl::Kind kind;
    };
    static const Half halves[] = {
        {"leftstick/right", GamepadAxis::LeftX, InputControl::Kind::AxisPositive},
        {"leftstick/left", GamepadAxis::LeftX, InputControl::Kind::AxisNegative},
        {"leftstick/up", GamepadAxis::LeftY, InputControl::Kind::AxisPositive},
        {"leftstick/down", GamepadAxis::LeftY, InputControl::Kind::AxisNegative},
        {"rightstick/right", GamepadAxis::RightX, InputControl::Kind::AxisPositive},
        {"rightstick/left", GamepadAxis::RightX, InputControl::Kind::AxisNegative},
        {"rightstick/up", GamepadAxis::RightY, InputControl::Kind::AxisPositive},
        {"rightstick/down", GamepadAxis::RightY, InputControl::Kind::AxisNegative},
        {"lefttrigger", GamepadAxis::LeftTrigger, InputControl::Kind::AxisPositive},
        {"righttrigger", GamepadAxis::RightTrigger, InputControl::Kind::AxisPositive},
    };
    // The triggers have just a positive entry and no direction in their names. A bare "leftstick"
    // matches nothing, since a stick path must name one half.
    for (const auto& h : halves) {
        if (name == h.name) {
            c.kind = h.kind;
            c.axis = h.axis;
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace

float InputControl::Read() const {
    switch (kind) {
        case Kind::Key:
            return Input::GetKey(key) ? 1.0f : 0.0f;
        case Kind::Button:
            return Input::GetGamepadButton(button) ? 1.0f : 0.0f;
        case Kind::AxisPositive:
            return std::clamp(Input::GetGamepadAxis(axis), 0.0f, 1.0f);
        // Negating before the clamp makes a push to the negative side read as positive: an axis at
        // -0.4 gives 0.4 here and 0 for AxisPositive.
        case Kind::AxisNegative:
            return std::clamp(-Input::GetGamepadAxis(axis), 0.0f, 1.0f);
    }
    return 0.0f;
}

std::optional<InputControl> ParseControlPath(std::string_view path) {
    const std::string p = Lower(path);
    auto close = p.find('>');
    // The tests run left to right, so npos is ruled out before close + 2 is computed, and p[close
    // + 1] is read only inside the string. "<keyboard>" has close 9 and size 10, so 11 > 10
    // rejects it.
    if (p.empty() || p[0] != '<' || close == std::string::npos || close + 2 > p.size() || p[close + 1] != '/')
        return std::nullopt;
    const std::string device = p.substr(1, close - 1);
    const std::string control = p.substr(close + 2);
    if (device == "keyboard") {
        auto key = KeyboardControl(control);
        if (!key) return std::nullopt;
        // Fields the kind does not use keep their defaults, so two parses of the same path compare
        // equal under the defaulted operator==.
        InputControl c;
        c.device = InputDevice::Keyboard;
        c.kind = InputControl::Kind::Key;
        c.key = *key;
        return c;
    }
    if (device == "gamepad") return GamepadControl(control);
    return std::nullopt;
}

}  // namespace Engine
