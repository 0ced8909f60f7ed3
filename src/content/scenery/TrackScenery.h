#pragma once
// Everything the player sees of a track besides the cars: the road drawn with the theme's
// asphalt, kerbs, barriers and ramp chevrons; pillars under raised stretches; the ground; the
// start and finish gantries; an arch over every checkpoint; and scenery props scattered along
// both sides with a seeded random source, so that the same track and theme always look the
// same. Also lights the scene: sky, fog, ambient and the sun.
//
// Props are merged into one mesh per 160 m cell (one draw each, culled by cell).

#include "content/themes/ThemeDefinition.h"
#include "content/track/TrackData.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Content::Scenery {

struct SceneryStats {
    int props = 0;
    int cells = 0;
    int arches = 0;
};

// The flat ground the track stands on: drawn by the scenery and solid in the driving scene.
struct GroundPlane {
    float y = 0.0f;
    Engine::Vector3 centre{0.0f};
    float sizeX = 0.0f, sizeZ = 0.0f;
};

class TrackScenery {
public:
    static constexpr float kCellSize = 160.0f;
    static constexpr float kGroundDrop = 0.6f;  // ground plane below the lowest road point
    static constexpr float kGroundMargin = 700.0f;  // ground beyond the track on every side

    static GroundPlane Ground(const TorvaneArcadeRacing::Content::TrackData& track);

    // Builds the visuals of `track` into `scene` under one root object ("TrackVisuals").
    static Engine::GameObject* Build(const TorvaneArcadeRacing::Content::TrackData& track,
                                     const Themes::ThemeDefinition& theme, Engine::Scene& scene,
                                     SceneryStats* stats = nullptr);

    // Sky, fog, ambient light and a sun object ("Sun") for the theme.
    static void ApplyLighting(const Themes::ThemeDefinition& theme, Engine::Scene& scene);
};

}  // namespace Content::Scenery
