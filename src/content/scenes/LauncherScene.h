#pragma once
// The first scene: it holds the long-lived managers, which survive every later scene load.

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Content {

inline constexpr const char* kLauncherSceneName = "LauncherScene";

void BuildLauncherScene(Engine::Scene& scene);
void RegisterLauncherScene(Engine::Runtime& rt);

}  // namespace Content
