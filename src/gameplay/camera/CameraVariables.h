#pragma once
// The chase camera's values that differ between portrait and landscape screens.

#include "platform/math/Math.h"

namespace TorvaneArcadeRacing::Gameplay {

struct CameraVariables {
    float startFOV = 60.0f;
    Engine::Vector3 startPosOffset{0.0f, 3.5f, -8.0f};
    Engine::Vector3 startCamAngle{6.0f, 0.0f, 0.0f};
    float cameraFOVBase = 90.0f;
    float cameraFOVTop = 100.0f;
    float inAirFOV = 80.0f;
    float nitroFOV = 90.0f;
    float finishInitialFOV = 60.0f;
    float finishEndFOV = 90.0f;
};

}  // namespace TorvaneArcadeRacing::Gameplay
