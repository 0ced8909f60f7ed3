#pragma once
// The first scene: it holds the long-lived managers, which survive every later scene load.

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Content {

inline constexpr const char* kLauncherSceneName = "LauncherScene";

// Without the level manager the launcher asks for no theme scene when it loads: for tests of the
// session that switch scenes themselves.
enum class LauncherLevels { Managed, None };
void BuildLauncherScene(Engine::Scene& scene, LauncherLevels levels = LauncherLevels::Managed);
void RegisterLauncherScene(Engine::Runtime& rt);

}  // namespace Content
