/*
 * Simulates one touch from held keys or gamepad controls, as a small state machine around down_.
 * Pressing the hold control yields Began at the screen centre, later frames yield Moved or
 * Stationary, and letting go yields a single Ended. Step refreshes its own actions first, so it
 * needs one call per frame.
 */
#include "gameplay/inputs/VirtualFinger.h"

#include <algorithm>
#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Inputs {

using Engine::InputAction;

VirtualFinger::VirtualFinger() {
    hold_ = &actions_.AddAction("Hold", InputAction::Type::Button);
    hold_->AddBinding("<Keyboard>/w");
    hold_->AddBinding("<Keyboard>/upArrow");
    hold_->AddBinding("<Gamepad>/rightTrigger");
    hold_->AddBinding("<Gamepad>/buttonEast");

    slide_ = &actions_.AddAction("Slide", InputAction::Type::Value);
    slide_->AddAxisComposite("Keys", "<Keyboard>/a", "<Keyboard>/d");
    slide_->AddAxisComposite("Arrows", "<Keyboard>/leftArrow", "<Keyboard>/rightArrow");
    slide_->AddAxisComposite("Stick", "<Gamepad>/leftStick/left", "<Gamepad>/leftStick/right");
}

void VirtualFinger::Disable() {
    actions_.Disable();
    // Lifts the finger without an Ended touch, so the next hold after enabling starts with Began
    // at the centre.
    down_ = false;
}

float VirtualFinger::SlideInput() const {
    float v = slide_->ReadValue();
    // Values past the dead zone are not rescaled: a deflection of 0.19 gives 0, while 0.2 gives
    // 0.2.
    return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

std::optional<Engine::Touch> VirtualFinger::Step(float deltaTime, Engine::Vector2 screenSize, float dragRate,
                                                 float maxOffsetPixels) {
    actions_.Update();
    // The hold reads how far the control is pressed, not the press itself, so a key already
    // held when the controller is enabled puts the finger down at once.
    const bool held = hold_->IsPressed();
    if (!down_) {
        if (!held) return std::nullopt;
        down_ = true;
        startPosition_ = position_ = screenSize * 0.5f;
        return Engine::Touch{kFingerId, Engine::TouchPhase::Began, position_, Engine::Vector2(0.0f)};
    }
    if (!held) {
        down_ = false;
        return Engine::Touch{kFingerId, Engine::TouchPhase::Ended, position_, Engine::Vector2(0.0f)};
    }
    const float lo = std::max(0.0f, startPosition_.x - maxOffsetPixels);
    const float hi = std::min(screenSize.x, startPosition_.x + maxOffsetPixels);
    // With a width of 1000, a drag rate of 0.5 and frames of 0.02 s, a full slide adds 10 pixels
    // per frame. From 500 with a maximum offset of 170 it stops at 670 after 17 frames, and from
    // then on reports Stationary.
    const float x = std::clamp(position_.x + SlideInput() * dragRate * screenSize.x * deltaTime, lo, hi);
    const Engine::Vector2 delta(x - position_.x, 0.0f);
    position_.x = x;
    const auto phase = delta.x != 0.0f ? Engine::TouchPhase::Moved : Engine::TouchPhase::Stationary;
    return Engine::Touch{kFingerId, phase, position_, delta};
}

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
