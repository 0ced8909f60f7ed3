#pragma once
// What a car asks of the chase camera: snap behind it after a recovery, shake on a landing or a
// knock, and whether the finish shot is running (the player's throttle is held open during it).
// The chase camera implements it; cars find it through Find().

#include "platform/core/Object.h"

namespace Engine {
class Component;
}

namespace TorvaneArcadeRacing::Gameplay::Player {

class ICameraEvents {
public:
    virtual ~ICameraEvents() = default;
    virtual void SnapCamRotation() = 0;
    virtual void CameraShakeOnLanding(float strength) = 0;
    virtual bool finishLineAnimStart() const = 0;

    // The scene's chase camera, or null when the scene has none.
    static ICameraEvents* Find();
};

// A car's cached link to the camera. A scene without a camera is searched again at most twice
// a second, so the per-frame read of finishLineAnimStart stays cheap.
class CameraEventsLink {
public:
    ICameraEvents* Get();

private:
    Engine::Ref<Engine::Component> component_;
    ICameraEvents* camera_ = nullptr;  // valid while component_ lives
    double nextSearchTime_ = -1.0;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
