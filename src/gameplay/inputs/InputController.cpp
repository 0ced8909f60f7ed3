/*
 * Picks one finger a frame and turns it into a steer and throttle that keep their values until the
 * next update. Update gets a touch, real or virtual, from CurrentFinger and hands it to
 * SlideInputs, which treats both alike. Drag is measured from where the touch began, so its Began
 * frame has to come before its Moved frames. Nitro and restart bypass this path: their callbacks,
 * subscribed between OnEnable and OnDisable, go straight to the HUD.
 */
#include "gameplay/inputs/InputController.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "platform/math/Math.h"
#include "platform/time/Time.h"
#include "ui/GameHUDHandler.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay::Inputs {

using Singletons::GameplayManager;
using Singletons::OrientationType;

namespace {
// The steer value changes by at most this much per second, however fast the finger moves.
constexpr float kSteerRate = 5.0f;

// The registry's HUD serves when the UI manager or its HUD is missing. The result can still be
// null, so callers test it.
GameHUDHandler* RaceHUD() {
    if (auto* ui = Singletons::UIManager::Instance())
        if (GameHUDHandler* hud = ui->gameHUDHandler.Get()) return hud;
    if (auto* registry = Singletons::ReferenceHolder::Instance()) return registry->gameHUDHandler.Get();
    return nullptr;
}
}  // namespace

void InputController::OnEnable() {
    playerInputs.Enable();
    virtualFinger_.Enable();
    nitroSubscription_ = playerInputs.Nitro().performed.Subscribe([this](const auto& c) { OnClickNitro(c); });
    restartSubscription_ =
        playerInputs.Restart().performed.Subscribe([this](const auto& c) { OnClickRestart(c); });
}

void InputController::OnDisable() {
    playerInputs.Disable();
    virtualFinger_.Disable();
    playerInputs.Nitro().performed.Unsubscribe(nitroSubscription_);
    playerInputs.Restart().performed.Unsubscribe(restartSubscription_);
    nitroSubscription_ = restartSubscription_ = 0;
}

void InputController::OnClickNitro(const Engine::InputAction::CallbackContext&) {
    if (GameHUDHandler* hud = RaceHUD()) hud->OnClickNitro();
}

void InputController::OnClickRestart(const Engine::InputAction::CallbackContext&) {
    if (GameHUDHandler* hud = RaceHUD()) hud->OnClickRestart();
}

void InputController::Update() {
    playerInputs.Update();
    const float dt = Engine::Time::deltaTime();
    std::optional<Engine::Touch> finger = CurrentFinger(dt);
    SlideInputs(finger ? &*finger : nullptr, dt);
}

std::optional<Engine::Touch> InputController::CurrentFinger(float deltaTime) {
    // A finger that went down on a widget belongs to the interface, never to the steering.
    for (int i = 0; i < Engine::Input::touchCount(); ++i) {
        // The first unclaimed touch in index order wins; further fingers are ignored this frame.
        const Engine::Touch touch = Engine::Input::GetTouch(i);
        if (touch.claimedByUI) continue;
        virtualFinger_.Release();
        return touch;
    }
    const Engine::Vector2 screen = Engine::Input::screenSize();
    // The same product as in SlideInputs, so the virtual finger stops just where it asks for full
    // steer.
    const float fullSteerPixels = SwipeThresholdRatio() * screen.x;
    return virtualFinger_.Step(deltaTime, screen, VirtualDragRate(), fullSteerPixels);
}

void InputController::SlideInputs(const Engine::Touch* touch, float deltaTime) {
    // Without a finger both values drop to zero at once; kSteerRate does not ease the steer back.
    if (!touch) {
        steerInput_ = 0.0f;
        accelInput_ = 0.0f;
        return;
    }
    if (touch->phase == Engine::TouchPhase::Began) fingerStartPosition = touch->position;
    if (touch->phase == Engine::TouchPhase::Moved) {
        const float fullSteerPixels = SwipeThresholdRatio() * Engine::Input::screenSize().x;
        // A zero-width screen (minimised window) has no drag to measure.
        if (fullSteerPixels > 0.0f) {
            // With the portrait ratio of 0.17 on a screen 1000 pixels wide, full steer takes 170
            // pixels, so a drag of 85 to the right asks for 0.5. In a frame of 0.02 s the steer
            // moves towards that by at most 0.1.
            const float raw =
                std::clamp((touch->position.x - fingerStartPosition.x) / fullSteerPixels, -1.0f, 1.0f);
            steerInput_ = Engine::Math::StepTowards(steerInput_, raw, kSteerRate * deltaTime);
        }
    }
    // Began leaves the throttle as it was, and a lifting finger keeps both values until a frame
    // without a touch clears them.
    if (touch->phase == Engine::TouchPhase::Moved || touch->phase == Engine::TouchPhase::Stationary)
        accelInput_ = 1.0f;
}

float InputController::SwipeThresholdRatio() const {
    return GameplayManager::currentOrientation == OrientationType::Landscape ? swipeThresholdRatioLandscape
                                                                             : swipeThresholdRatioPortrait;
}

float InputController::VirtualDragRate() const {
    return GameplayManager::currentOrientation == OrientationType::Landscape ? virtualDragRateLandscape
                                                                             : virtualDragRatePortrait;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Inputs
