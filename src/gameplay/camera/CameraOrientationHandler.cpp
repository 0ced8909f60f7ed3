/*
 * Copies one of two sets of camera values into the CameraController on the same object, chosen by
 * the session's current orientation; without a controller the call does nothing.
 */
#include "gameplay/camera/CameraOrientationHandler.h"

#include "core/GameplayManager.h"
#include "gameplay/camera/CameraController.h"

namespace TorvaneArcadeRacing::Gameplay {

CameraController* CameraOrientationHandler::cameraController() {
    if (!cameraController_) cameraController_ = GetComponent<CameraController>();
    return cameraController_.Get();
}

void CameraOrientationHandler::SetOrientation() {
    CameraController* camera = cameraController();
    if (!camera) return;
    // An orientation other than Landscape falls to slot 0, so the index stays inside the
    // two-element array.
    const size_t index =
        Singletons::GameplayManager::currentOrientation == Singletons::OrientationType::Landscape ? 1 : 0;
    const CameraVariables& v = cameraVariables[index];
    camera->startFOV = v.startFOV;
    camera->startPosOffset = v.startPosOffset;
    camera->startCamAngle = v.startCamAngle;
    camera->cameraFOVBase = v.cameraFOVBase;
    camera->cameraFOVTop = v.cameraFOVTop;
    camera->inAirFOV = v.inAirFOV;
    camera->nitroFOV = v.nitroFOV;
    camera->finishInitialFOV = v.finishInitialFOV;
    camera->finishEndFOV = v.finishEndFOV;
}

}  // namespace TorvaneArcadeRacing::Gameplay
