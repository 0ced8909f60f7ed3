#pragma once
// Swaps the chase camera's start pose and field-of-view values with the screen orientation.

#include "gameplay/camera/CameraVariables.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

#include <array>

namespace TorvaneArcadeRacing::Gameplay {

class CameraController;

class CameraOrientationHandler : public Engine::Component {
public:
    // Indexed by OrientationType: 0 portrait, 1 landscape.
    std::array<CameraVariables, 2> cameraVariables{};

    // Copies the current orientation's values into the controller on the same object.
    void SetOrientation();
    CameraController* cameraController();

private:
    Engine::Ref<CameraController> cameraController_;
};

}  // namespace TorvaneArcadeRacing::Gameplay
