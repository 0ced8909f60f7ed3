#include "graphics/MotionBlurController.h"

#include "platform/render/PostProcessVolume.h"

namespace TorvaneArcadeRacing::Gameplay::PostProcessing {

Engine::MotionBlur* MotionBlurController::motionBlur() const {
    Engine::PostProcessVolume* volume = postProcessingVolume.Get();
    // Read through the profile each time: the profile may be swapped after start.
    return volume && volume->profile ? volume->profile->TryGet<Engine::MotionBlur>() : nullptr;
}

void MotionBlurController::Start() {
    ToggleMotionBlur(false);
}

void MotionBlurController::ToggleMotionBlur(bool enable) {
    if (Engine::MotionBlur* blur = motionBlur()) blur->active = enable;
}

}  // namespace TorvaneArcadeRacing::Gameplay::PostProcessing
