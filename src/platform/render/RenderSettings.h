#pragma once
// Per-scene lighting environment: ambient, fog, the sky gradient (also what shiny surfaces
// reflect) and the sun. The active scene's settings are used.

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace Engine {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings final : public SceneExtension {
public:
    explicit RenderSettings(Scene&) {}
    static RenderSettings& Of(Scene& scene) { return scene.Extension<RenderSettings>(); }
    // The active scene's settings (defaults when no runtime runs).
    static RenderSettings& Active();

    // Hemisphere ambient: surfaces facing up get the sky colour, facing down the ground colour.
    Color ambientSkyColor = Color(0.62f, 0.68f, 0.78f);
    Color ambientGroundColor = Color(0.42f, 0.38f, 0.36f);
    float ambientIntensity = 1.0f;
    void SetAmbientLight(const Color& c) { ambientSkyColor = ambientGroundColor = c; }

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color(0.75f, 0.85f, 0.95f);
    float fogDensity = 0.01f;
    float fogStartDistance = 60.0f;
    float fogEndDistance = 400.0f;

    Color skyTopColor = Color(0.25f, 0.52f, 0.95f);
    Color skyHorizonColor = Color(0.78f, 0.9f, 1.0f);
    Color skyBottomColor = Color(0.55f, 0.6f, 0.65f);
    // Strength of sky reflections on metallic and smooth surfaces.
    float reflectionIntensity = 1.0f;
    // A soft sun disc drawn in the sky in the light's direction.
    bool sunDisc = true;

    // The light that acts as the sun; empty: the first enabled light.
    Ref<Light> sun;
    Light* ResolveSun() const;
};

}  // namespace Engine
