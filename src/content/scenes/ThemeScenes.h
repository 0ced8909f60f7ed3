#pragma once
// The theme scenes and the tracks they play. Each theme of the level catalogue has a scene of
// its own name: the screens and input controller, the theme's sky, light and fog, the chase
// camera. The track is not part of the scene: the level manager loads
// it as the template "Track/<Scene>/Track_<n>", whose builder reads the track file, checks it
// and builds the centre line, road, start and finish lines with the theme's road and scenery.

#include <string>

namespace Engine {
class GameObject;
class Runtime;
class Scene;
}  // namespace Engine

namespace Content {

// Registers a scene for every theme of the shipped level catalogue and a template for every
// track of each (the proving ground keeps its own scene and is not registered again).
void RegisterThemeScenes(Engine::Runtime& rt);

void BuildThemeScene(Engine::Scene& scene, const std::string& sceneName);

// The track of `sceneName` number `levelCount`, built into the active scene; null (with the
// reasons in the log) when its file is missing, broken or fails the track checks.
Engine::GameObject* BuildThemeTrack(const std::string& sceneName, int levelCount);

}  // namespace Content
