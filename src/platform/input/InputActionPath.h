#pragma once
// Control paths of the input-action system, e.g. "<Keyboard>/space", "<Gamepad>/buttonSouth",
// "<Gamepad>/leftStick/left". A resolved control reads as an actuation from 0 to 1.

#include "platform/input/Input.h"

#include <optional>
#include <string_view>

namespace Engine {

enum class InputDevice { Keyboard, Gamepad };

struct InputControl {
    enum class Kind { Key, Button, AxisPositive, AxisNegative };
    InputDevice device = InputDevice::Keyboard;
    Kind kind = Kind::Key;
    Key key = Key::A;
    GamepadButton button = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;

    // Keys and buttons read 0 or 1; a stick half or a trigger reads its deflection.
    float Read() const;
    bool operator==(const InputControl&) const = default;
};

// Case-insensitive, as the path syntax is. None for an unknown device or control.
std::optional<InputControl> ParseControlPath(std::string_view path);

}  // namespace Engine
