#pragma once
// Everything the game registers with the runtime before the first scene loads: the scene
// builders ("LauncherScene" and the theme scenes) and the templates by resource path.

namespace Engine {
class Runtime;
}

void RegisterGameContent(Engine::Runtime& runtime);
