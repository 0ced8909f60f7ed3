#pragma once
// Keyboard and gamepad driving on desktop, as a finger that is fed into the touch path: the
// car then behaves exactly as under a real finger (same throttle, same drag-to-lane maths).
//
// Holding W or Up (gamepad: right trigger or east button) keeps the finger down at the
// middle of the screen; A/D or Left/Right (gamepad: left stick) slide it sideways.

#include "platform/input/Input.h"
#include "platform/input/InputActionMap.h"

#include <optional>

namespace TorvaneArcadeRacing::Gameplay::Inputs {

class VirtualFinger {
public:
    static constexpr int kFingerId = -1;
    // Stick deflection below this is treated as a resting stick.
    static constexpr float kStickDeadZone = 0.2f;

    VirtualFinger();

    void Enable() { actions_.Enable(); }
    void Disable();

    // Advances the finger by one frame of `deltaTime` seconds, sliding at `dragRate` screen
    // widths per second and never further than `maxOffsetPixels` from where it went down
    // (beyond full steer a longer slide changes nothing and would only delay a reversal).
    // Returns the finger's touch while it is down and on the frame it lifts.
    std::optional<Engine::Touch> Step(float deltaTime, Engine::Vector2 screenSize, float dragRate,
                                      float maxOffsetPixels);
    // A real finger took over: forget this one without a lift, so that it goes down afresh
    // once the screen is free again.
    void Release() { down_ = false; }

    bool isDown() const { return down_; }
    Engine::InputActionMap& actions() { return actions_; }

private:
    float SlideInput() const;

    Engine::InputActionMap actions_{"VirtualFinger"};
    Engine::InputAction* hold_ = nullptr;
    Engine::InputAction* slide_ = nullptr;
    bool down_ = false;
    Engine::Vector2 startPosition_{0.0f};
    Engine::Vector2 position_{0.0f};
};

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
