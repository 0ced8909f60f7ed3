#pragma once
// The sun: a directional light shining along its transform's forward axis. The first enabled
// one lights the scene (unless RenderSettings names one) and casts the shadows at quality 2.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace Engine {

enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    Color color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;

    // Unit vector from the lit point towards the light.
    Vector3 directionToLight() const { return -transform().forward(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
