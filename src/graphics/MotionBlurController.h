#pragma once
// Holds the motion-blur override of a post-processing volume: off when the scene starts,
// switchable on demand (a control or an animation may wire it).

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace Engine {
class PostProcessVolume;
struct MotionBlur;
}  // namespace Engine

namespace TorvaneArcadeRacing::Gameplay::PostProcessing {

class MotionBlurController : public Engine::Component {
public:
    Engine::Ref<Engine::PostProcessVolume> postProcessingVolume;

    // Does nothing when the volume's profile has no motion-blur override.
    void ToggleMotionBlur(bool enable);
    // The volume's override, or null.
    Engine::MotionBlur* motionBlur() const;

    void Start() override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::PostProcessing
