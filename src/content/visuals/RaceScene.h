#pragma once
// The race as the player sees it, on the proving-ground track: the driving scene (screens,
// input, track, the six rigs) dressed with the themed road and scenery, the sun and sky, the
// chase camera and the car bodies. Also a showroom line-up of the ten player cars.

#include "content/themes/ThemeDefinition.h"

#include <filesystem>
#include <string>

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Content::Visuals {

// The proving-ground race under the driving scene's own name: registering the visuals replaces
// the bare scene with the dressed one, so every way into that race shows it.
inline constexpr const char* kRaceSceneName = "TestScene";
inline constexpr const char* kShowroomSceneName = "ShowroomLineUp";

struct RaceSceneOptions {
    std::string theme = Themes::kTestSceneTheme;
    // A track file to race on instead of the proving ground's.
    std::filesystem::path trackFile;
    bool spawnBots = true;
};

// Registers both scenes, the car rigs and the car body templates.
void RegisterRaceScene(Engine::Runtime& rt, const RaceSceneOptions& options = {});

// The visuals of a theme scene on `scene` (road, scenery, lighting, camera, bodies) for a scene
// whose driving objects are already built.
void DressRaceScene(Engine::Scene& scene, const RaceSceneOptions& options);

void BuildShowroomScene(Engine::Scene& scene, const RaceSceneOptions& options);

}  // namespace Content::Visuals
