#include "content/GameContent.h"

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "content/scenes/ThemeScenes.h"
#include "content/visuals/RaceScene.h"
#include "platform/scene/Runtime.h"

void RegisterGameContent(Engine::Runtime& runtime) {
    Content::RegisterLauncherScene(runtime);
    // The car rigs "Cars/Racer" and "Bots/Bot", and the bare proving-ground race "TestScene".
    Content::RegisterTestRaceScene(runtime);
    // The car bodies, and the same race dressed with its road, scenery, camera and bodies.
    Content::Visuals::RegisterRaceScene(runtime);
    // The seven worlds and their tracks, played by the level manager.
    Content::RegisterThemeScenes(runtime);
}
