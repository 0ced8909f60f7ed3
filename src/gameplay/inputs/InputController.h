#pragma once
// Turns the player's finger into steer and throttle, once per frame for the whole scene:
// a held finger is full throttle, and the sideways distance from where it went down sets the
// lane. Keyboard and gamepad drive through a virtual finger on the same path, and their
// nitro and restart buttons go to the race HUD.

#include "gameplay/inputs/PlayerInputs.h"
#include "gameplay/inputs/VirtualFinger.h"
#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace TorvaneArcadeRacing::Gameplay::Inputs {

class InputController : public Engine::Component {
public:
    PlayerInputs playerInputs;
    Engine::Vector2 fingerStartPosition{0.0f};
    // Drag, as a fraction of the screen width, that asks for full steer.
    float swipeThresholdRatioPortrait = 0.17f;
    float swipeThresholdRatioLandscape = 0.05f;
    // How fast the virtual finger slides, in screen widths per second. Either rate takes the
    // finger to full steer in about a third of a second (0.17 / 0.5 and 0.05 / 0.15), the
    // time of a quick thumb swipe: a tap moves the car part of a lane, a held key a whole
    // one. The steer this asks for grows by about 3 per second, under the steer's own limit
    // of 5, so the steer keeps up with the finger exactly; that matters because the touch
    // path only updates steer on frames where the finger moves, and a faster finger would
    // leave the car short of the lane it was slid to once the key is let go.
    float virtualDragRatePortrait = 0.5f;
    float virtualDragRateLandscape = 0.15f;

    float SteerInput() const { return steerInput_; }
    float AccelInput() const { return accelInput_; }

    void OnClickNitro(const Engine::InputAction::CallbackContext& context);
    void OnClickRestart(const Engine::InputAction::CallbackContext& context);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // One frame of the touch algorithm for `touch`, or for no finger at all.
    void SlideInputs(const Engine::Touch* touch, float deltaTime);

private:
    float SwipeThresholdRatio() const;
    float VirtualDragRate() const;
    // The first real finger, else the virtual one.
    std::optional<Engine::Touch> CurrentFinger(float deltaTime);

    VirtualFinger virtualFinger_;
    float steerInput_ = 0.0f;
    float accelInput_ = 0.0f;
    Engine::EventSubscription nitroSubscription_ = 0;
    Engine::EventSubscription restartSubscription_ = 0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
