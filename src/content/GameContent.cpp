#include "content/GameContent.h"

#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "platform/scene/Runtime.h"

void RegisterGameContent(Engine::Runtime& runtime) {
    Content::RegisterLauncherScene(runtime);
    // The car rigs "Cars/Racer" and "Bots/Bot", and the bare proving-ground race "TestScene".
    Content::RegisterTestRaceScene(runtime);
}
